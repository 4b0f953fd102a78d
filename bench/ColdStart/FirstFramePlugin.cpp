#include "FirstFramePlugin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <unistd.h>

namespace {

class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QString widgetName) : m_widgetName(std::move(widgetName)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_painted
            && (m_widgetName.isEmpty() || watched->objectName() == m_widgetName)) {
            m_painted = true;
            // The rest of the frame (the children, the flush to the screen)
            // is drawn before the event loop comes to this; then the process
            // ends on the spot, without tearing anything down.
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    QString m_widgetName;
    bool m_painted = false;
};

} // namespace

QObject *FirstFramePlugin::create(const QString &key, const QString &arguments)
{
    if (key.compare(QLatin1String("firstframe"), Qt::CaseInsensitive) != 0 || !qApp)
        return nullptr;
    auto *frame = new FirstFrame(arguments);
    qApp->installEventFilter(frame);
    return frame;
}
