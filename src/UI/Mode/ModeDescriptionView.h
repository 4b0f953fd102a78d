#pragma once

#include <QTextBrowser>

// Shows a mode's description, HTML written by the service, as a closed
// document: nothing runs (no scripts) and nothing is fetched, neither from
// the network nor from files (a picture the text names shows as missing).
// A link does not open by itself; linkActivated tells what was chosen.
class ModeDescriptionView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ModeDescriptionView(QWidget *parent = nullptr);

    // Every resource the document asks for, with none given.
    QList<QUrl> refusedResources() const { return m_refused; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QList<QUrl> m_refused;
};
