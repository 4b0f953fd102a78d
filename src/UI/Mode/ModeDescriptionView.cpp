#include "UI/Mode/ModeDescriptionView.h"

ModeDescriptionView::ModeDescriptionView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
}

QVariant ModeDescriptionView::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type)
    m_refused.append(name);
    return QVariant();
}
