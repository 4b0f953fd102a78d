#pragma once

#include <QLabel>

// A one-line label whose text, when it is wider than the label, shows its
// start and ends in "…", whatever its alignment. A plain label asks for its
// whole text's width, so a long text pushes out of its row and loses its
// start (right-aligned) or its end without a mark. text() stays the whole
// text; so does the accessible name's source.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // What is drawn: the text, elided to the label's width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
