#pragma once

#include <QString>

namespace devcloud {

// What the stand-in knows of the five kettle models, written from the model
// table of the kettle types: the topic abbreviation and the preferred work
// mode a kettle of the model comes with.
class KettleModels
{
public:
    // "D1" to "D5"; empty for a code that is not a model.
    static QString abbreviation(const QString &modelCode);
    // The model's preferred mode code; 0 for a model that has none (3402H)
    // and for a code that is not a model.
    static int preferredMode(const QString &modelCode);
};

} // namespace devcloud
