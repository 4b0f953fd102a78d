# Precompiled headers. Most of a compile goes into parsing the same Qt and
# standard headers again for every file; each target parses those that most
# of the project's files include once, into a precompiled header that every
# file of the target then loads (-include). The set follows what the target
# may use: a core layer never sees a QtGui header through it.
#   kettle_precompile(<target> CORE|GUI|WIDGETS [TESTS])
option(KETTLE_PCH "Precompile the common Qt and standard headers of each target" ON)

function(kettle_precompile target level)
  if(NOT KETTLE_PCH)
    return()
  endif()
  set(headers
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonObject> <QList> <QObject>
    <QPointer> <QString> <QStringList> <QVariant>)
  if(level STREQUAL "GUI" OR level STREQUAL "WIDGETS")
    list(APPEND headers <QColor> <QImage> <QPainter>)
  elseif(NOT level STREQUAL "CORE")
    message(FATAL_ERROR "kettle_precompile(${target}): level CORE, GUI or WIDGETS")
  endif()
  if(level STREQUAL "WIDGETS")
    list(APPEND headers <QApplication> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)
  endif()
  if("TESTS" IN_LIST ARGN)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
