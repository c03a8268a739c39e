#pragma once

// The raw road the workbook benchmarks measure against: a zip entry read whole
// with libzip, the shared strings read with QXmlStreamReader.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <vector>

namespace belgeon::bench {

inline QByteArray zipEntry(zip_t* z, const char* name) {
    zip_stat_t st;
    zip_stat(z, name, 0, &st);
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return data;
}

// Every <t> of the shared strings, in order.
inline std::vector<QString> sharedStrings(zip_t* z) {
    std::vector<QString> shared;
    QXmlStreamReader xml(zipEntry(z, "xl/sharedStrings.xml"));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t")
            shared.push_back(xml.readElementText());
    }
    return shared;
}

}  // namespace belgeon::bench
