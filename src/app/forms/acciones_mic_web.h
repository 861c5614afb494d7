#pragma once
// The main window's commands for manifests that come from outside: the customs authorization
// entry (autorizar_mic), the download of a manifest by its customs number (mic_descargar) and
// the import of manifest files (mic_importar). Installing them also gives the central server's
// manifest services the busy cursor.

namespace dravolt {

class TPrincipal;

void instalo_acciones_mic_web(TPrincipal& principal);

}  // namespace dravolt
