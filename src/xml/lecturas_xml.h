#pragma once
// How many times, in this process, a reader (the stream reader, the document model, the
// signature library's parser) was given a document to read. A document refused before reading
// leaves it as it was. Readers of another library call anoto_lectura_xml as they start.

#include <QtGlobal>

namespace dravolt {

qint64 lecturas_xml_iniciadas();
void anoto_lectura_xml();

}  // namespace dravolt
