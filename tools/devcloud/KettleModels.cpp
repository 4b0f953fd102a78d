/*
 * Looks up a kettle model code in a fixed table of five entries to give its topic abbreviation and
 * preferred mode code. Both public functions go through find(), so an unknown code yields an empty
 * string or 0.
 */
#include "devcloud/KettleModels.h"

#include <array>

namespace devcloud {

namespace {

struct Model
{
    const char *code;
    const char *abbreviation;
    int preferredMode;
};

constexpr std::array<Model, 5> models{{
    {"3402H", "D1", 0},
    {"3461H", "D2", 14},
    {"3433H", "D3", 34},
    {"3448H", "D4", 24},
    {"3417H", "D5", 44},
}};

const Model *find(const QString &modelCode)
{
    for (const Model &model : models) {
        // An exact, case-sensitive match against the Latin-1 code: "3461h" or " 3461H" finds
        // nothing.
        if (modelCode == QLatin1String(model.code))
            return &model;
    }
    return nullptr;
}

} // namespace

QString KettleModels::abbreviation(const QString &modelCode)
{
    const Model *model = find(modelCode);
    return model ? QString::fromLatin1(model->abbreviation) : QString();
}

int KettleModels::preferredMode(const QString &modelCode)
{
    const Model *model = find(modelCode);
    return model ? model->preferredMode : 0;
}

} // namespace devcloud
