/*
 * Encodes a list as JSON text by handing it to DataJSON's writer.
 */
#include "Utils/CKKit/CKCategory/ArrayEncoding.h"

#include "Utils/CKKit/CKCategory/DataJSON.h"

std::optional<QString> ArrayEncoding::jsonEncodedString(const QVariantList &array)
{
    return DataJSON::jsonText(array);
}
