/*
 * Stores the UTF-8 bytes so what()'s pointer stays valid with the exception.
 */
#include "platform/errores.h"

namespace dravolt {

ErrorBase::ErrorBase(const QString& texto) : m_texto(texto), m_utf8(texto.toUtf8()) {}

}  // namespace dravolt
