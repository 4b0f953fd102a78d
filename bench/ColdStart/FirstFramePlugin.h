#pragma once

#include <QGenericPlugin>

// Ends the process that loads it as soon as its first frame is drawn: the
// cold-start benchmark starts a program with QT_QPA_GENERIC_PLUGINS=
// "firstframe[:<widget name>]" and times it from start to end. With a widget
// name, the frame counts once that widget has been painted; without, any
// widget's. Nothing in the program measured knows of it.
class FirstFramePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "FirstFramePlugin.json")
public:
    QObject *create(const QString &key, const QString &arguments) override;
};
