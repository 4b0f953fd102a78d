#include "Service/KettleType.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace {

QList<KettleTypePtr> &table()
{
    static QList<KettleTypePtr> types;
    return types;
}

// Pictures are bundle resources under ":/images/"; a name without a suffix
// means a PNG picture. Each is decoded once, when first asked for, and kept.
// They are drawn for screens of two pixels a point (640×1136 for a 320×568
// window): on a screen of fewer they are decoded at the size it needs, a
// quarter of the pixels on a common desktop screen.
QImage bundleImage(const QString &name)
{
    if (name.isEmpty())
        return {};
    static std::mutex mutex;
    static QHash<QString, QImage> decoded;
    const std::lock_guard lock(mutex);
    auto found = decoded.constFind(name);
    if (found == decoded.cend()) {
        const QString file = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".png") : name;
        QImageReader reader(QStringLiteral(":/images/") + file);
        const qreal scale = qGuiApp ? std::min(1.0, qGuiApp->devicePixelRatio() / 2) : 1.0;
        if (scale < 1 && reader.size().isValid())
            reader.setScaledSize(reader.size() * scale);
        found = decoded.insert(name, reader.read());
    }
    return *found;
}

} // namespace

KettleType::KettleType(const QString &name, const QString &abbrName, const QString &backImageName)
    : m_name(name)
    , m_abbrName(abbrName)
    , m_backImageName(backImageName)
{
}

QImage KettleType::backImage() const
{
    return bundleImage(m_backImageName);
}

void KettleType::initKettleTypes()
{
    struct Row
    {
        const char *name;
        const char *abbr;
        const char *image;
        int red, green, blue;
        double alpha;
        const char *defaultName;
        QList<int> panelCodes;
        std::optional<int> defaultMode;
        bool favorite;
    };
    const Row rows[] = {
        {"3402H", "D1", "", 0, 0, 0, 0.4, nullptr, {}, std::nullopt, false},
        {"3461H", "D2", "background_classic.jpg", 0, 0, 0, 0.4, QT_TRANSLATE_NOOP("KettleType", "Tirro电水壶"),
         {11, 12, 13}, 14, false},
        {"3433H", "D3", "background_coffee", 64, 52, 37, 0.5, QT_TRANSLATE_NOOP("KettleType", "Tirro养生壶"),
         {31, 32, 33, 34, 35, 36, 37}, 34, true},
        // The model's cyan, dark enough that the white texts of the home
        // panel read on it over the brightest part of its picture (4.5:1).
        {"3448H", "D4", "background_milk", 10, 73, 85, 0.8, QT_TRANSLATE_NOOP("KettleType", "Tirro青春壶"),
         {21, 22, 23}, 24, false},
        {"3417H", "D5", "background_classic.jpg", 0, 0, 0, 0.4, QT_TRANSLATE_NOOP("KettleType", "Tirro电水壶"),
         {41, 42, 43}, 44, false},
    };

    QList<KettleTypePtr> types;
    for (const Row &row : rows) {
        auto type = std::make_shared<KettleType>(QString::fromLatin1(row.name), QString::fromLatin1(row.abbr),
                                                 QString::fromLatin1(row.image));
        type->m_backColor = QColor::fromRgbF(row.red / 255.0, row.green / 255.0, row.blue / 255.0, row.alpha);
        if (row.defaultName)
            type->m_defaultKettleName = QCoreApplication::translate("KettleType", row.defaultName);
        type->m_panelModeCodes = row.panelCodes;
        type->m_defaultModeCode = row.defaultMode;
        type->m_hasFavorite = row.favorite;
        types.append(std::move(type));
    }
    table() = std::move(types);
}

QList<KettleTypePtr> KettleType::allKettleTypes()
{
    if (table().isEmpty())
        initKettleTypes();
    return table();
}

KettleTypePtr KettleType::kettleTypeByName(const QString &name)
{
    for (const KettleTypePtr &type : allKettleTypes()) {
        if (!name.isNull() && type->name() == name)
            return type;
    }
    return nullptr;
}

KettleTypePtr KettleType::kettleTypeByAbbr(const QString &abbr)
{
    for (const KettleTypePtr &type : allKettleTypes()) {
        if (!abbr.isNull() && type->abbrName() == abbr)
            return type;
    }
    return nullptr;
}
