#include "support/ContrastSweep.h"

#include "UI/Kit/ProgressView.h"
#include "support/TextContrast.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// The gallery's pictures are drawn at twice the point size.
constexpr qreal kScale = 2;

// Pictures that show a web page: its texts are drawn by the web engine,
// which gives no widget to measure. What each page is, and where its colours
// are checked otherwise.
const struct
{
    const char *picture;
    const char *page;
} kWebPages[] = {
    {"kit-web-page", "the gallery's own goods page"},
    {"mode-info-3433H-buy", "the stand-in's order page (its button's colours: ReadableStandIn)"},
};

bool isListedWebPage(const QString &picture)
{
    return std::any_of(std::begin(kWebPages), std::end(kWebPages),
                       [&picture](const auto &listed) { return picture == QLatin1String(listed.picture); });
}

// What a user sees of widget: its box in window, cut by what clips it (a
// scrolled list's edge); empty when none of it shows.
QRect shownBox(QWidget *window, const QWidget *widget)
{
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.isEmpty())
        return {};
    return QRect(widget->mapTo(window, visible.topLeft()), visible.size()).intersected(window->rect());
}

// How widget shows its text, and how to take it away for a moment and give
// it back exactly (no signal goes out: no screen sees a change).
struct Text
{
    QString what;
    // What it needs: a text 4.5:1, a chevron drawn as a letter (it only
    // marks a row that opens more) 3:1.
    double needed;
    std::function<void()> prepare;
    std::function<void()> hide;
    std::function<void()> restore;
};

std::optional<Text> textOf(QWidget *widget)
{
    const QString name = QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()),
                                                         widget->objectName());
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QString text = label->text();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return Text{name + QStringLiteral(": ") + text, text == QStringLiteral("›") ? kDiscernible : kReadable, {}, [label] { label->setText(QString()); },
                    [label, text] { label->setText(text); }};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const QString text = button->text();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        // A push button centres its picture and title together: without the
        // title the picture would move into its place. The title is read on
        // the button without its picture (a tool button keeps its picture
        // where it is).
        const QIcon icon = button->icon();
        const bool moves = !icon.isNull() && !qobject_cast<QToolButton *>(button);
        return Text{name + QStringLiteral(": ") + text, kReadable,
                    [button, moves] {
                        if (moves)
                            button->setIcon(QIcon());
                    },
                    [button] { button->setText(QString()); },
                    [button, text, icon, moves] {
                        button->setText(text);
                        if (moves)
                            button->setIcon(icon);
                    }};
    }
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        const QString text = field->text();
        const QString placeholder = field->placeholderText();
        if (text.isEmpty() && placeholder.trimmed().isEmpty())
            return std::nullopt;
        // A selection is drawn on a ground of its own (measured where
        // selected text is); the text is read as it shows unselected.
        const int start = field->selectionStart();
        const int length = int(field->selectedText().size());
        const int cursor = field->cursorPosition();
        const bool modified = field->isModified();
        const bool readOnly = field->isReadOnly();
        return Text{name + QStringLiteral(": ") + (text.isEmpty() ? placeholder : text), kReadable, {},
                    [field] {
                        const QSignalBlocker quiet(field);
                        // Without its caret, which would blink at the start.
                        field->setReadOnly(true);
                        field->deselect();
                        field->setPlaceholderText(QString());
                        field->setText(QString());
                    },
                    [field, text, placeholder, start, length, cursor, modified, readOnly] {
                        const QSignalBlocker quiet(field);
                        field->setReadOnly(readOnly);
                        field->setText(text);
                        field->setPlaceholderText(placeholder);
                        field->setModified(modified);
                        if (length > 0)
                            field->setSelection(start, length);
                        else
                            field->setCursorPosition(cursor);
                    }};
    }
    if (auto *note = qobject_cast<QPlainTextEdit *>(widget)) {
        const QString text = note->toPlainText();
        const QString placeholder = note->placeholderText();
        if (text.isEmpty() && placeholder.trimmed().isEmpty())
            return std::nullopt;
        const int cursor = note->textCursor().position();
        const bool readOnly = note->isReadOnly();
        return Text{name + QStringLiteral(": ") + (text.isEmpty() ? placeholder : text), kReadable, {},
                    [note] {
                        const QSignalBlocker quiet(note);
                        note->setReadOnly(true);
                        note->setPlaceholderText(QString());
                        note->setPlainText(QString());
                    },
                    [note, text, placeholder, cursor, readOnly] {
                        const QSignalBlocker quiet(note);
                        note->setReadOnly(readOnly);
                        note->setPlainText(text);
                        note->setPlaceholderText(placeholder);
                        QTextCursor at = note->textCursor();
                        at.setPosition(cursor);
                        note->setTextCursor(at);
                    }};
    }
    return std::nullopt;
}

// Where widget's letters lie in window (a field's: all of it).
QRect lettersIn(QWidget *window, QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return labelTextIn(window, label);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return buttonTextIn(window, button);
    return QRect(widget->mapTo(window, QPoint()), widget->size());
}

// Whether something in front of widget (a veil, a sheet, a toast) lies over
// the middle of its box; a widget that lets the pointer through (a label
// on a button) is found as the one under it.
bool covered(QWidget *window, const QWidget *widget, const QRect &box)
{
    QWidget *top = window->childAt(box.center());
    return top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget);
}

// Reads what hide takes away from area of window against what is left,
// after prepare (when given).
TextColours readAway(QWidget *window, const QRect &area, const std::function<void()> &hide,
                     const std::function<void()> &restore, const std::function<void()> &prepare = {})
{
    if (prepare)
        prepare();
    const QImage shown = drawnIn(window, area, kScale);
    hide();
    const QImage behind = drawnIn(window, area, kScale);
    restore();
    return worstAgainstBehind(shown, behind);
}

void expectAtLeast(const TextColours &read, double needed, const QString &picture, const QString &what)
{
    if (!read.text.isValid()) {
        ADD_FAILURE() << picture.toStdString() << ": " << what.toStdString()
                      << " draws nothing that can be told from what is behind it";
        return;
    }
    EXPECT_GE(read.contrast(), needed) << picture.toStdString() << ": " << what.toStdString() << " is "
                                       << read.text.name().toStdString() << ", worst behind it "
                                       << read.background.name().toStdString();
}

void sweepTexts(QWidget *window, const QString &picture)
{
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const std::optional<Text> text = textOf(widget);
        if (!text)
            continue;
        const QRect box = shownBox(window, widget);
        if (box.isEmpty())
            continue;
        const TextColours read = readAway(window, box, text->hide, text->restore, text->prepare);
        // Nothing changed: something opaque lies over the widget (a sheet, a
        // page), unless the widget is on top there and its letters are the
        // colour of what is behind them.
        // Under a sheet's or an alert's veil, a toast or the bar, a text is
        // not what the user reads.
        if (covered(window, widget, box))
            continue;
        // Nothing changed where the letters lie wholly in view: letters the
        // colour of what is behind them.
        if (!read.text.isValid() && !box.contains(lettersIn(window, widget)))
            continue;
        expectAtLeast(read, text->needed, picture, text->what);
    }
}

// A kettle's connection icon in the kettle list, against its row.
void sweepConnectionIcons(QWidget *window, const QString &picture)
{
    for (QLabel *icon : window->findChildren<QLabel *>(QStringLiteral("ivConnect"))) {
        const QRect box = shownBox(window, icon);
        if (!icon->isVisible() || box.isEmpty() || covered(window, icon, box))
            continue;
        const QPixmap pixmap = icon->pixmap();
        const TextColours read =
            readAway(window, box, [icon] { icon->setPixmap(QPixmap()); }, [icon, pixmap] { icon->setPixmap(pixmap); });
        expectAtLeast(read, kDiscernible, picture, QStringLiteral("the connection icon ") + icon->accessibleName());
    }
}

// The progress track where the work is still to come, its whole length,
// against the panel behind it.
void sweepProgressTracks(QWidget *window, const QString &picture)
{
    for (ProgressView *progress : window->findChildren<ProgressView *>()) {
        if (!progress->isVisible() || progress->totalTime() == 0 || progress->pastTime() >= progress->totalTime())
            continue;
        const ProgressView::Layout layout =
            ProgressView::layoutFor(progress->size(), progress->totalTime(), progress->pastTime(), QSizeF(), QSizeF());
        // From past the elapsed part to before the end dot, the line's
        // height and a point either side.
        const QRect track(QPoint(int(layout.elapsedEnd.x()) + 6, int(layout.lineY) - 2),
                          QPoint(int(layout.endDot.x()) - 6, int(layout.lineY) + 2));
        const QRect box = QRect(progress->mapTo(window, track.topLeft()), track.size()).intersected(shownBox(window, progress));
        if (box.width() < 4 || covered(window, progress, box))
            continue;
        const TextColours read = readAway(window, box, [progress] { progress->hide(); }, [progress] { progress->show(); });
        expectAtLeast(read, kDiscernible, picture, QStringLiteral("the progress track"));
    }
}

// An off switch's edge and its knob's edge, all round, as the window draws
// them at its own scale: the switch's picture is one made for that scale (a
// picture drawn at twice a window's scale is the smaller one enlarged).
void sweepSwitches(QWidget *window, const QString &picture)
{
    for (QCheckBox *toggle : window->findChildren<QCheckBox *>()) {
        if (toggle->property("look").toString() != QLatin1String("switch") || toggle->isChecked()
            || shownBox(window, toggle) != QRect(toggle->mapTo(window, QPoint()), toggle->size())
            || covered(window, toggle, shownBox(window, toggle)))
            continue;
        QStyleOptionButton option;
        option.initFrom(toggle);
        const QRect indicator = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
        const QRect around = indicator.adjusted(-2, -2, 2, 2);
        const qreal scale = window->devicePixelRatioF();
        const QImage shown = drawnIn(window, QRect(toggle->mapTo(window, around.topLeft()), around.size()), scale);
        const SwitchEdges edges = offSwitchEdges(shown, QRect(QPoint(2, 2), indicator.size()), scale);
        EXPECT_GE(edges.pill, kDiscernible) << picture.toStdString() << ": an off switch's edge";
        EXPECT_GE(edges.knob, kDiscernible) << picture.toStdString() << ": an off switch's knob edge";
    }
}

} // namespace

void sweepContrast(QWidget *window, const QString &picture)
{
    bool webPage = false;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->inherits("QWebEngineView") && widget->isVisible())
            webPage = true;
    }
    if (webPage) {
        EXPECT_TRUE(isListedWebPage(picture))
            << picture.toStdString() << " shows a web page whose texts the sweep cannot measure; list it";
        ::testing::Test::RecordProperty("unmeasured:" + picture.toStdString(), "drawn by the web engine");
    }
    sweepTexts(window, picture);
    sweepConnectionIcons(window, picture);
    sweepProgressTracks(window, picture);
    sweepSwitches(window, picture);
}
