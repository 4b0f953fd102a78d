/*
 * Reads a kettle's temperature for the status panels, treating an invalid or null reading as none.
 */
#include "UI/Main/KettleStatus.h"

#include "Service/Kettle.h"

std::optional<int> KettleStatus::temperatureOf(const Kettle &kettle)
{
    const QVariant temperature = kettle.currentTemp();
    if (!temperature.isValid() || temperature.isNull())
        return std::nullopt;
    return temperature.toInt();
}
