#include "datafiles/ValueFormat.h"

QString FormatItemValue(TItem, double) { return {}; }

QString FormatFloatByMode(int, double) { return {}; }

QString FormatNumber(std::int32_t, int) { return {}; }

QString YesNoText(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }

QString NormalizerItemName(TNormalizer normalizer) {
    const TItem item = NormalizerItems[normalizer];
    return item == NoItem ? QString() : ItemTable[item].ItemName;
}
