/*
 * Defines the program's one pointer to the manifests' answers, null until assigned.
 */
#include "crt/manifiestos_del_crt.h"

namespace dravolt {

std::unique_ptr<ManifiestosDelCrt> gl_manifiestos_del_crt;

}  // namespace dravolt
