#pragma once

#include <QString>
#include <QStringList>

#include "KoltaPlatformExport.h"

// "Desc|*.a;*.b|...||" filter text (as the string tables hold it) as name filters for a Qt file
// dialog ("Desc (*.a *.b)"); a description that names its patterns already is kept as it stands.
KOLTAPLATFORM_API QStringList FileFiltersFromText(const QString& text);
