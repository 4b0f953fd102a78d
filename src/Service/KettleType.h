#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class KettleType;
using KettleTypePtr = std::shared_ptr<const KettleType>;

// One of the kettle models the application knows. The model code stands inside
// every device guid; the two-character abbreviation names the model in the
// MQTT topics. The table of models is fixed and lives for the process.
class KettleType
{
public:
    KettleType(const QString &name, const QString &abbrName, const QString &backImageName);

    // The table row whose model code equals name, or none.
    static KettleTypePtr kettleTypeByName(const QString &name);
    // The table row whose abbreviation equals abbr, or none.
    static KettleTypePtr kettleTypeByAbbr(const QString &abbr);
    // Builds (or rebuilds) the table of models.
    static void initKettleTypes();

    QString name() const { return m_name; }
    QString abbrName() const { return m_abbrName; }
    // Background of the kettle screens; a null image when the bundle lacks it.
    // Decoded on first use and shared by the models that show the same
    // picture: the registry needs the models long before a screen needs a
    // picture, and most models are never shown.
    QImage backImage() const;
    QColor backColor() const { return m_backColor; }
    // The name shown for a kettle without a name of its own; none for a model
    // known only by its code.
    std::optional<QString> defaultKettleName() const { return m_defaultKettleName; }
    // Work-mode codes behind the home panel's quick buttons: boil, keep warm,
    // dechlorinate, then possibly more. Empty for a model without a panel.
    QList<int> panelModeCodes() const { return m_panelModeCodes; }
    std::optional<int> defaultModeCode() const { return m_defaultModeCode; }
    bool hasFavorite() const { return m_hasFavorite; }

private:
    static QList<KettleTypePtr> allKettleTypes();

    QString m_name;
    QString m_abbrName;
    QString m_backImageName;
    QColor m_backColor;
    std::optional<QString> m_defaultKettleName;
    QList<int> m_panelModeCodes;
    std::optional<int> m_defaultModeCode;
    bool m_hasFavorite = false;
};
