// What the stand-in shows reads as the application's own screens do: the
// white words drawn into its store banners against every pixel of the
// picture around them, and its pages' button title against the button
// (4.5:1, WCAG AA).
#include "devcloud/DevCloud.h"
#include "support/PlainHttp.h"
#include "support/TextContrast.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Light words in area of picture: their colour is the lightest pixel there;
// a pixel nearer that colour than the darkest one belongs to a letter, and
// so do the two pixels round it (the letters' smoothed edges). Every other
// pixel of the area is behind the words, and the one nearest their colour
// counts.
TextColours lightWordsIn(const QImage &picture, const QRect &area)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect box = area.intersected(image.rect());
    TextColours colours;
    QColor darkest;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (!colours.text.isValid() || contrastRatio(pixel, Qt::black) > contrastRatio(colours.text, Qt::black))
                colours.text = pixel;
            if (!darkest.isValid() || contrastRatio(pixel, Qt::black) < contrastRatio(darkest, Qt::black))
                darkest = pixel;
        }
    }
    QList<bool> letter(box.width() * box.height());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (contrastRatio(pixel, colours.text) >= contrastRatio(pixel, darkest))
                continue;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (box.contains(x + dx, y + dy))
                        letter[(y + dy - box.top()) * box.width() + x + dx - box.left()] = true;
                }
            }
        }
    }
    double worst = 21;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (letter[(y - box.top()) * box.width() + x - box.left()])
                continue;
            const QColor pixel = image.pixelColor(x, y);
            if (contrastRatio(pixel, colours.text) < worst) {
                worst = contrastRatio(pixel, colours.text);
                colours.background = pixel;
            }
        }
    }
    return colours;
}

class ReadableStandIn : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(cloud.listen(), 0); }

    QJsonObject json(const QString &path) const
    {
        return QJsonDocument::fromJson(httpFetch(cloud.baseUrl().resolved(QUrl(path))).body).object();
    }

    devcloud::DevCloud cloud;
};

} // namespace

// Each store banner's headline and line, where the banner picture puts
// them (its right half).
TEST_F(ReadableStandIn, TheBannersWordsRead)
{
    const QJsonArray banners = json(QStringLiteral("api/mall/image/get")).value("images").toArray();
    ASSERT_FALSE(banners.isEmpty());
    for (const QJsonValue &banner : banners) {
        const QString address = banner.toObject().value("imgUrl").toString();
        SCOPED_TRACE(address.toStdString());
        const QImage picture = QImage::fromData(httpFetch(QUrl(address)).body, "PNG");
        ASSERT_EQ(picture.size(), QSize(640, 240));
        for (const QRect &words : {QRect(320, 60, 300, 60), QRect(320, 124, 300, 40)}) {
            const TextColours colours = lightWordsIn(picture, words);
            EXPECT_GE(colours.contrast(), kReadable)
                << colours.text.name().toStdString() << " on " << colours.background.name().toStdString();
        }
    }
}

// A page's button (the order page's "立即购买" leads to its pages): its
// title's colour on its own.
TEST_F(ReadableStandIn, ThePagesButtonReads)
{
    const HttpAnswer page = httpFetch(cloud.baseUrl().resolved(QUrl(QStringLiteral("page/site/index.html"))));
    ASSERT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    ASSERT_TRUE(html.contains(QLatin1String("class=\"button\"")));
    static const QRegularExpression rule(
        QStringLiteral("a\\.button\\{[^}]*background:(#[0-9a-fA-F]{3,6})[^}]*;color:(#[0-9a-fA-F]{3,6})"));
    const QRegularExpressionMatch match = rule.match(html);
    ASSERT_TRUE(match.hasMatch()) << "the button's colours";
    const QColor ground(match.captured(1));
    const QColor title(match.captured(2));
    EXPECT_GE(contrastRatio(title, ground), kReadable)
        << title.name().toStdString() << " on " << ground.name().toStdString();
}
