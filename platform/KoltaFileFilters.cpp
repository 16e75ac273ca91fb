#include "KoltaFileFilters.h"

QStringList FileFiltersFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.trimmed();
        // A description that names its patterns already ("KAF文件(*.kaf)") is kept as it stands.
        const QString named = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters << (parts[i].endsWith(named) ? parts[i] : parts[i] + QLatin1Char(' ') + named);
    }
    return filters;
}
