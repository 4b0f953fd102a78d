#include "UI/Main/TipsCell.h"

#include "UI/Kit/FocusRing.h"
#include "ui_TipsCell.h"

TipsCell::TipsCell(ImageLoader loadImage, QWidget *parent)
    : TableViewCell(std::move(loadImage), parent), ui(std::make_unique<Ui::TipsCell>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TipsCell"));
    setFixedHeight(350);
    setAttribute(Qt::WA_StyledBackground);
    // The cards have no buttons: the keyboard stops at each, and a ring
    // round the card shows which.
    setFocusPolicy(Qt::StrongFocus);
    new FocusRing(this, ui->card);
}

TipsCell::~TipsCell() = default;

void TipsCell::setTips(const Tips &tip, const QString &dateText)
{
    ui->lblDay->setText(dateText);
    ui->lblDate->setText(dateText);
    ui->lblTitle->setText(tip.title());
    ui->lblSummary->setText(tip.summary());
    setAccessibleName(tip.title());
    loadImage(ui->ivPicture, tip.imgUrl());
}
