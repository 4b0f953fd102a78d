#include "UI/Main/TipsCell.h"

#include "ui_TipsCell.h"


TipsCell::TipsCell(QWidget *parent) : TableViewCell(parent), ui(std::make_unique<Ui::TipsCell>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TipsCell"));
    setFixedHeight(350);
    setAttribute(Qt::WA_StyledBackground);
    // The card's look: rounded, a faint dark border, on white.
    setStyleSheet(QStringLiteral(
        "#TipsCell { background: transparent; }"
        "#lblDay { background: rgba(0, 0, 0, 0.45); color: white; border-radius: 2px; padding: 2px 8px;"
        " font-size: 12px; }"
        "#card { background: white; border: 1px solid rgba(0, 0, 0, 0.2); border-radius: 8px; }"
        "#lblTitle { font-size: 16px; color: #222222; border: none; }"
        "#lblDate { font-size: 12px; color: #9a9a9a; border: none; }"
        "#lblSummary { font-size: 13px; color: #555555; border: none; }"));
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
