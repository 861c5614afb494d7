#pragma once
// The main window's document commands: deleting and restoring manifests, the copy of a CRT, the
// web officialization of a ballast manifest, the single re-run of a schema upgrade step and the
// versions page; and the flows that hand their work to the services of servicios_documentos()
// (PDF import and export, batch printing, the printed-fields screens, back-side printing, the
// voucher).
//
// An action whose service is empty stays disabled; installing the service and calling
// actualizo_acciones_documentos enables it. The manifest restore stays enabled without its
// restore form: a manifest without a customs number needs none.

#include <QString>

namespace dravolt {

class TPrincipal;

// The services this program can already give: the voucher page, the copy of a CRT's stored
// print values and the PDF export of manifests and CRTs. Called before the actions are wired.
void instalo_servicios_documentos();

// The PDF files the program shows (exported documents, the file a CRT or a manifest was read
// from) go to the desktop's opener (abro_en_escritorio).
void instalo_abridor_pdf_escritorio();

// Installs the PDF opener, gives every document command its work, then enables or disables the
// service flows.
void instalo_acciones_documentos(TPrincipal& principal);

// Each service flow enabled exactly when its service is installed.
void actualizo_acciones_documentos(TPrincipal& principal);

// The number typed in the step re-run box: leading blanks skipped, then the leading digits; 0
// when there are none.
int numero_de_actualizacion(const QString& texto);

// The versions page of this build: "<central server>/versiones/dravoltre/<a.b.c.d>/".
QString direccion_versiones();

// Deletes the "*.pdf" files directly inside the folder (none when the folder is one that must
// not be emptied); the number deleted.
int borro_pdfs_de(const QString& carpeta);

}  // namespace dravolt
