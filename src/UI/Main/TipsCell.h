#pragma once

#include "Service/Tips.h"

#include "UI/Kit/TableViewCell.h"

#include <memory>

namespace Ui {
class TipsCell;
}

// One card of the tips list, 350 points high: the day above the card, and
// on the card the title, the date, the picture and the summary. Its parts
// carry the tags 10 (day), 20 (card), 30 (title), 40 (date), 50 (picture)
// and 60 (summary) (ViewTag). A click reports the row (tapped).
class TipsCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit TipsCell(ImageLoader loadImage, QWidget *parent = nullptr);
    ~TipsCell() override;

    // Shows the tip; its picture comes when the image loader has it.
    void setTips(const Tips &tip, const QString &dateText);

private:
    std::unique_ptr<Ui::TipsCell> ui;
};
