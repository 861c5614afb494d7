/*
 * Carries out the main window's document commands: removal, restoring, import, export, printing,
 * copying and manual upgrades. Most commands take a code from a picker, load that document into
 * the shared gl_mic or gl_crt and hand it to a form or to a service in servicios_documentos(). The
 * table kAcciones ties action names to functions and to tests of whether the service is there.
 * Those tests run when the actions are installed, so a service added later needs another call to
 * actualizo_acciones_documentos.
 */
#include "app/forms/acciones_documentos.h"

#include "base/ajustes.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/muestro_pdfs.h"
#include "database/te_config.h"
#include "database/transaccion.h"
#include "network/servidor_central.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/te_empresa.h"
#include "crt/desglose_mic.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_crt.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/leer_mic.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "office/pagebuffer.h"
#include "office/te_voucher.h"
#include "printing/datos_impresion.h"
#include "printing/forms/servicios_documentos.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/te_datos.h"
#include "app/actualizaciones/pasos_actualizacion.h"
#include "app/contextos.h"
#include "app/forms/principal.h"
#include "app/tablas.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace dravolt {

namespace {

ServiciosDocumentos& sd()
{
    return servicios_documentos();
}

// --- Manifests -----------------------------------------------------------------------------

// The manifest chosen in the picker with that caption, loaded into gl_mic; 0 when the pick was
// cancelled or the manifest does not load.
int elijo_y_cargo_mic(TPrincipal& p, const QString& titulo, bool empresa_por_defecto = false)
{
    if (!gl_mic)
        return 0;
    const int cod = Tleer_mic::elijo(&p, titulo, empresa_por_defecto);
    if (cod <= 0 || !gl_mic->cargo(cod))
        return 0;
    return cod;
}

// Runs `trabajo` on gl_mic in one transaction. On a failure the stored manifest stays as it was,
// the object is read again and "No se pudo guardar el MIC/DTA. Error: " and the cause is shown.
bool guardo_manifiesto(const std::function<void(mic&)>& trabajo)
{
    mic& m = *gl_mic;
    // Kept before the work runs, because the work may change the object and the reading after a
    // failure needs the original id.
    const int cod = m.id();
    QString causa;
    try {
        // An exception destroys tx on its way out of the block, so the manifest is read again
        // after the transaction has ended. Any early exit without commit keeps nothing.
        Transaccion tx(m.base());
        trabajo(m);
        tx.commit();
        return true;
    } catch (const ErrorBase& e) {
        causa = e.texto();
    } catch (const std::exception& e) {
        causa = QString::fromUtf8(e.what());
    }
    try {
        m.cargo(cod);
    } catch (const ErrorBase&) {
        // What is stored is whole; the object is read again by the next command that needs it.
    }
    // Shown last, once the object has been read again, with the cause saved from the first failure
    // and not one from the second reading.
    muestro_mensaje_error(QStringLiteral("No se pudo guardar el MIC/DTA. Error: ") + causa);
    return false;
}

// Turns a save that returns false into an exception, since only an exception keeps
// guardo_manifiesto from committing.
void salvo_entero(mic& m)
{
    if (!m.salvo(false))
        throw ErrorBase(QStringLiteral("el manifiesto no se guardo"));
}

void eliminar_manifiesto(TPrincipal& p)
{
    const int cod = elijo_y_cargo_mic(p, QStringLiteral("Eliminar MIC/DTA"));
    if (cod <= 0)
        return;
    mic& m = *gl_mic;
    // States 2 and 4 wait for a customs answer, so the removal is refused before the user is asked
    // to confirm.
    if (m.estado == 2 || m.estado == 4)
        return muestro_mensaje_error(QStringLiteral("Mic pendiente de respuesta de DNA."));
    if (!pregunto_informacion(QStringLiteral("Seguro desea eliminar el manifiesto ") + m.numero + QStringLiteral("?")))
        return;
    // The customs number decides the way: a manifest without one is deleted at once, while one
    // that has it stays stored with tipo_reg B and state 5.
    if (m.numero_dna.isEmpty()) {
        m.eliminar(cod);
        return;
    }
    // Customs knows it: it is marked for removal and goes with the next sending.
    guardo_manifiesto([](mic& x) {
        x.tipo_reg = QStringLiteral("B");
        x.estado = 5;
        x.modificado = true;
        salvo_entero(x);
    });
}

// Restores in one of two ways. Without a customs number the local sending marks are reset; with
// one, the restoring service works on gl_mic and its result decides whether the manifest is saved.
void restaurar_manif(TPrincipal& p)
{
    const int cod = elijo_y_cargo_mic(p, QStringLiteral("Modificar MIC/DTA"));
    if (cod <= 0)
        return;
    mic& m = *gl_mic;
    if (!pregunto_informacion(QStringLiteral("Seguro desea restaurar el Mic ") + m.numero + QStringLiteral("?")))
        return;
    if (m.numero_dna.isEmpty()) {
        // Back to its state before sending.
        guardo_manifiesto([](mic& x) {
            // The fields are reset and the CRTs lose their numbering before the save, and
            // seteo_numerado follows it. All of it shares one transaction, so a failure in the
            // last step also undoes the save.
            x.estado = 0;
            x.tipo_reg.clear();
            x.numerado = false;
            x.desnumero_crts();
            x.modificado = false;
            x.mic_aut = 0;
            salvo_entero(x);
            x.seteo_numerado(x.id(), false);
        });
        return;
    }
    if (!sd().restauro_desde_dna)
        return muestro_mensaje_error(QStringLiteral("Restaurar desde DNA no esta disponible"));
    const int resultado = sd().restauro_desde_dna(&p, m);
    // Result 5 saves, result 1 saves and opens the editor, and any other value ends the command
    // with the stored manifest untouched.
    constexpr int kGuardar = 5;
    constexpr int kGuardarYAbrir = 1;
    if (resultado != kGuardar && resultado != kGuardarYAbrir)
        return;
    const bool guardado = guardo_manifiesto([](mic& x) {
        x.mic_aut = 0;
        salvo_entero(x);
        // Set only when the restored manifest is numbered, and after the save, inside the same
        // transaction.
        if (x.numerado)
            x.seteo_numerado(x.id(), true);
    });
    // When the save failed, guardo_manifiesto has already shown the error, and the editor stays
    // closed.
    if (!guardado || resultado != kGuardarYAbrir)
        return;
    TFrm_Manifiestos f(&p);
    // The editor works on the manifest already in gl_mic, so it is opened as a change and not as a
    // new entry.
    f.alta = false;
    f.Cargo_form();
    f.exec();
}

void imprime_voucher(TPrincipal& p)
{
    const int cod = elijo_y_cargo_mic(p, QStringLiteral("Imprimir Voucher de MIC/DTA"));
    if (cod <= 0 || !sd().voucher)
        return;
    if (!gl_mic->tiene_voucher())
        return muestro_mensaje_error(QStringLiteral("Mic debe estar numerado en DNA."));
    // Answering no does not cancel: the voucher then goes to the printer.
    const bool en_pantalla = pregunto_confirmacion(QStringLiteral("¿Desea ver el voucher en pantalla?"));
    sd().voucher(&p, cod, en_pantalla);
}

void EnvioOfiWeb(TPrincipal& p)
{
    if (!gl_mic)
        return;
    // The picker is handled directly and not through elijo_y_cargo_mic, because it needs its own
    // filter and the chosen company is read from it afterwards.
    Tleer_mic l(&p, QStringLiteral("Enviar MIC/DTA"));
    l.solo_lastres_numerados();
    if (l.exec() != QDialog::Accepted)
        return;
    // The chosen company becomes the program's default even when the manifest then fails to load.
    gl_empresa_def = l.empresa_elegida();
    const int cod = l.mic_elegido();
    if (cod <= 0 || !gl_mic->cargo(cod))
        return;
    // objetos_oficializacion() is called inside the lambda so that sin_errores also catches the
    // error of a missing object.
    sin_errores([&] { gl_mic->WebServiceOficializacion(objetos_oficializacion(), true, true); });
}

// --- PDF import ----------------------------------------------------------------------------

// The PDF file chosen in the main window's open dialog; empty when cancelled.
QString elijo_pdf(TPrincipal& p)
{
    // A window without a file chooser behaves like a cancelled dialog.
    return p.elijo_pdf ? p.elijo_pdf() : QString();
}

void ImportarPDF(TPrincipal& p)
{
    if (!gl_mic || !sd().importo_mic_pdf)
        return;
    const QString archivo = elijo_pdf(p);
    if (archivo.isEmpty())
        return;
    // Cleared only once a file has been chosen, so cancelling leaves the loaded manifest alone.
    // The record type is set after the clearing, and the importer then fills this same object,
    // from which the form is loaded.
    gl_mic->inicializo();
    gl_mic->tipo_reg = QStringLiteral("A");
    if (!sd().importo_mic_pdf(&p, archivo))
        return muestro_mensaje_error(QStringLiteral("No se importo ningun Manifiesto de este archivo"));
    TFrm_Manifiestos f(&p);
    f.CaminoPDF = archivo;
    f.Cargo_form();
    f.exec();
}

void importar_crt_pdf(TPrincipal& p)
{
    if (!gl_crt || !sd().importo_crt_pdf)
        return;
    const QString archivo = elijo_pdf(p);
    if (archivo.isEmpty())
        return;
    if (!sd().importo_crt_pdf(&p, archivo))
        return muestro_mensaje_error(QStringLiteral("No se importaron nuevos CRTS de este archivo"));
    TFrm_Crt f(&p);
    f.CaminoPDF = archivo;
    f.Cargo_Form(true);
    f.exec();
}

// --- PDF export ----------------------------------------------------------------------------

// Only files the export wrote and that are still there as regular PDF files are opened.
void abro_exportados(const QStringList& rutas)
{
    QStringList existentes;
    for (const QString& r : rutas) {
        const QFileInfo fi(r);
        // The suffix is compared without regard to case: informe.PDF passes, informe.txt and a
        // symbolic link do not.
        if (!r.isEmpty() && fi.isFile() && !fi.isSymLink() && fi.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            existentes << r;
    }
    // What no program showed is still on disk: the user is told where.
    muestro_pdfs(existentes);
}

// Called at the start of an export and not at its end, because the exported files are handed to
// another program and must still be on disk while it reads them. Without settings nothing is
// erased.
void borro_pdfs_temporales()
{
    if (gl_config)
        borro_pdfs_de(gl_config->dir_temp.trimmed());
}

void pdf_manifiesto(TPrincipal& p)
{
    if (!gl_mic || !sd().exporto_mic_pdf)
        return;
    borro_pdfs_temporales();
    Tleer_mic l(&p, QStringLiteral("Seleccionar MIC/DTA"));
    l.marcado_multiple();
    if (l.exec() != QDialog::Accepted)
        return;
    QStringList rutas;
    // An export that fails returns an empty path and is left out, so the other ticked manifests
    // are still opened.
    for (int cod : l.mics_marcados())
        if (const QString r = sd().exporto_mic_pdf(cod); !r.isEmpty())
            rutas << r;
    abro_exportados(rutas);
}

void pdf_crt(TPrincipal& p)
{
    if (!gl_crt || !sd().exporto_crt_pdf)
        return;
    borro_pdfs_temporales();
    Tsel_crt s(&p);
    s.seleccion_multiple(true);
    if (s.exec() != QDialog::Accepted)
        return;
    QStringList rutas;
    for (int cod : s.crts_marcados()) {
        // Each CRT is loaded first because the export context passes gl_crt along as
        // crt_en_edicion. One that does not load is skipped and the rest go on. Afterwards gl_crt
        // holds the last one loaded.
        if (!gl_crt->cargo(cod))
            continue;
        if (const QString r = sd().exporto_crt_pdf(cod); !r.isEmpty())
            rutas << r;
    }
    abro_exportados(rutas);
}

// --- Batch printing ------------------------------------------------------------------------

// The ticked rows of a picker's list, in list order, as queue entries of that document kind.
QVector<documento_en_cola> cola_de(const TListViewEx* lista, int tipo)
{
    // With three rows and the first and third ticked, the queue gets two entries in that order,
    // each with the row's code, the kind (1 manifest, 2 CRT) and the text of its first column.
    QVector<documento_en_cola> cola;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lista->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked)
            cola.push_back({TListViewEx::codigo_de(it), tipo, it->text(0)});
    }
    return cola;
}

void imprimo_cola(TPrincipal& p, const QString& tipo, const QVector<documento_en_cola>& cola)
{
    // Accepting the picker with nothing ticked gives an empty queue and prints nothing.
    if (!cola.isEmpty())
        sd().imprimo_lote(&p, tipo, cola);
}

void imprimir_manifiesto(TPrincipal& p)
{
    if (!gl_mic || !sd().imprimo_lote)
        return;
    Tleer_mic l(&p, QStringLiteral("Seleccione el/los MIC para imprimir"));
    l.marcado_multiple();
    // The ticks are read after the dialog has closed, which works because the picker and its list
    // live until the function returns.
    if (l.exec() == QDialog::Accepted)
        imprimo_cola(p, QStringLiteral("MIC"), cola_de(l.Lista, 1));
}

void imprimir_crt(TPrincipal& p)
{
    if (!gl_crt || !sd().imprimo_lote)
        return;
    Tsel_crt s(&p);
    s.seleccion_multiple(false, QStringLiteral("Seleccione el/los CRT para imprimir"));
    if (s.exec() == QDialog::Accepted)
        imprimo_cola(p, QStringLiteral("CRT"), cola_de(s.Lista, 2));
}

// --- Printed fields --------------------------------------------------------------------------

// False, with the refusal shown, while the document may not be put on paper.
bool sin_papel(DBConn& db, int tipo, int codigo)
{
    QString motivo;
    // A query that fails counts as a refusal, so a document whose state could not be read is not
    // shown.
    if (!sin_errores([&] { motivo = motivo_sin_papel(db, tipo, codigo, QStringLiteral("verlo")); }))
        return false;
    if (!motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return false;
    }
    return true;
}

void campos_mic(TPrincipal& p, const QString& titulo, bool vista_previa)
{
    if (!gl_mic || !sd().campos_impresion)
        return;
    const int cod = Tleer_mic::elijo(&p, titulo, false);
    // The manifest is loaded with the printing variant of the load, not with cargo as in the other
    // commands.
    if (cod <= 0 || !gl_mic->CargoXImpresion(cod))
        return;
    // The preview is the paper: refused as its print and its PDF are.
    if (vista_previa && gl_crt && !sin_papel(gl_crt->base(), 1, cod))
        return;
    // The printed fields are put together before the window opens, for the preview and for editing
    // alike. Kind 1 stands for the manifest, as in the print queue.
    if (gl_datos_impresion_mic)
        gl_datos_impresion_mic->armo_campos_impresion(contexto_impresion(), 1, cod, false);
    sd().campos_impresion(&p, 1, gl_mic->empresa, gl_mic->pais_destino, cod, vista_previa);
}

void campos_crt(TPrincipal& p, bool vista_previa)
{
    if (!gl_crt || !sd().campos_impresion)
        return;
    const int cod = Tsel_crt::elijo(&p);
    if (cod <= 0 || !gl_crt->cargo(cod))
        return;
    // Only the preview is checked; editing the fields stays possible for a CRT that may not be
    // printed yet.
    if (vista_previa && !sin_papel(gl_crt->base(), 2, cod))
        return;
    // The same preparation as for the manifest, with kind 2 and the CRT's own print set.
    if (gl_datos_impresion_crt)
        gl_datos_impresion_crt->armo_campos_impresion(contexto_impresion(), 2, cod, false);
    sd().campos_impresion(&p, 2, gl_crt->empresa, gl_crt->PaisDestino, cod, vista_previa);
}

void imprimir_dorso(TPrincipal& p)
{
    if (!sd().elijo_dorso || !sd().imprimo_dorso)
        return;
    const std::optional<eleccion_dorso> e = sd().elijo_dorso(&p);
    // No choice, or zero copies, prints nothing. The chosen index is shifted by 5 for the service:
    // index 0 is sent as 5 and index 2 as 7.
    if (e && e->copias > 0)
        sd().imprimo_dorso(e->indice + 5, e->copias);
}

// --- CRT copy --------------------------------------------------------------------------------

void duplicar_crt(TPrincipal& p)
{
    if (!gl_crt)
        return;
    // The source code is kept in its own variable, since gl_crt changes identity below and the
    // printed values are copied from the source at the end.
    const int origen = Tsel_crt::elijo(&p);
    if (origen <= 0 || !gl_crt->cargo(origen))
        return;
    std::unique_ptr<TFrm_Crt> propio;
    TFrm_Crt& f = TFrm_Crt::para(&p, propio);
    // The id is dropped after the load, so the object keeps the source's data but is saved as a
    // new CRT. Without this, accepting the form would write over the source.
    gl_crt->poner_id_cero();
    f.Cargo_Form(true);
    // Must follow Cargo_Form, which fills the form from gl_crt: the source's number is removed and
    // another one is put together for the copy.
    f.numero->clear();
    f.armo_numero_crt(false);
    // Both tests are needed: the form was accepted, and the copy has a code of its own to receive
    // the printed values.
    if (f.exec() != QDialog::Accepted || gl_crt->Codigo <= 0)
        return;
    // The copy keeps the printed values of the CRT it was made from, with its own number.
    if (sd().copio_valores_impresion)
        sd().copio_valores_impresion(origen, gl_crt->Codigo, gl_crt->Numero);
}

// --- Upgrades ------------------------------------------------------------------------------

void EjecutarActualizaciones(TPrincipal& p)
{
    const QString titulo = QStringLiteral("Numero de la actualizacion a ejecutar");
    QInputDialog d(&p);
    d.setObjectName(QStringLiteral("EjecutarActualizaciones"));
    d.setWindowTitle(titulo);
    d.setLabelText(titulo);
    d.setInputMode(QInputDialog::TextInput);
    d.setTextValue(QString());
    if (d.exec() != QDialog::Accepted || !t)
        return;
    const int n = numero_de_actualizacion(d.textValue());
    const int nivel = t->doy_ultima_actualizacion();
    // Steps above 16 may be run again, while step 16 passes only when the database is below it. At
    // level 20, 17 is accepted although already applied, and 16 is not. At level 10, 12 passes the
    // first test but has no step, as has 100. A rejected number ends the command without a
    // message.
    if (!(n > 16 || n > nivel) || !doy_paso_actualizacion(n))
        return;
    if (!pregunto_advertencia(QStringLiteral("Esta seguro que desea ejecutar la actualizacion ") + QString::number(n)
                              + QStringLiteral("?")))
        return;
    // The closing message is reached only when the step raised nothing; either kind of exception
    // shows its number and cause and returns.
    try {
        t->ejecutarActualizacion(n, false);
    } catch (const ErrorBase& e) {
        return muestro_mensaje_error(QStringLiteral("Error en la actualizacion %1: ").arg(n) + e.texto());
    } catch (const std::exception& e) {
        return muestro_mensaje_error(QStringLiteral("Error en la actualizacion %1: ").arg(n) + QString::fromUtf8(e.what()));
    }
    muestro_informacion(QStringLiteral("Proceso finalizado. Cierre y abra nuevamente la aplicacion."));
}

// --- The table of actions ------------------------------------------------------------------

struct AccionDocumento {
    // Must match the name of the window's action, since both the handler and the enabling look it
    // up by this text.
    const char* nombre;
    // A plain function pointer, so the lambdas in the table cannot capture anything and receive
    // the window as their argument.
    void (*trabajo)(TPrincipal&);
    bool (*disponible)();       // nullptr: always enabled
};

// Preview and edit share one function for each document kind and differ in the last flag. The
// commands with a test also check their service when run, so a disabled action is not their only
// guard. A new command needs just a row here.
const AccionDocumento kAcciones[] = {
    {"eliminar_manifiesto", eliminar_manifiesto, nullptr},
    {"restaurar_manif", restaurar_manif, nullptr},
    {"imprime_voucher", imprime_voucher, [] { return bool(sd().voucher); }},
    {"ImportarPDF", ImportarPDF, [] { return bool(sd().importo_mic_pdf); }},
    {"importar_crt_pdf", importar_crt_pdf, [] { return bool(sd().importo_crt_pdf); }},
    {"pdf_manifiesto", pdf_manifiesto, [] { return bool(sd().exporto_mic_pdf); }},
    {"pdf_crt", pdf_crt, [] { return bool(sd().exporto_crt_pdf); }},
    {"imprimir_manifiesto", imprimir_manifiesto, [] { return bool(sd().imprimo_lote); }},
    {"imprimir_crt", imprimir_crt, [] { return bool(sd().imprimo_lote); }},
    {"preview_mic_impr", [](TPrincipal& p) { campos_mic(p, QStringLiteral("Modificar MIC/DTA"), true); },
     [] { return bool(sd().campos_impresion); }},
    {"editar_mic_impr", [](TPrincipal& p) { campos_mic(p, QStringLiteral("Editar Impresión MIC/DTA"), false); },
     [] { return bool(sd().campos_impresion); }},
    {"preview_crt_impr", [](TPrincipal& p) { campos_crt(p, true); }, [] { return bool(sd().campos_impresion); }},
    {"editar_crt_impr", [](TPrincipal& p) { campos_crt(p, false); }, [] { return bool(sd().campos_impresion); }},
    {"imprimir_dorso", imprimir_dorso, [] { return sd().elijo_dorso && sd().imprimo_dorso; }},
    {"EnvioOfiWeb", EnvioOfiWeb, nullptr},
    {"duplicar_crt", duplicar_crt, nullptr},
    {"EjecutarActualizaciones", EjecutarActualizaciones, nullptr},
    {"actualizaciones", [](TPrincipal&) { abro_en_escritorio(direccion_versiones()); }, nullptr},
};

}  // namespace

// Skips leading blanks, reads the digits 0 to 9 and stops at the first other character: " 42abc"
// gives 42, while an empty text or "-5" gives 0, which has no step.
int numero_de_actualizacion(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    long long n = 0;
    for (; i < texto.size() && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'); ++i) {
        n = n * 10 + (texto.at(i).unicode() - u'0');
        // Stopping here keeps a long entry from overflowing: 12345678 reaches 1234567 at its
        // seventh digit and returns 1000000.
        if (n > 1000000)
            return 1000000;       // far beyond any step
    }
    return int(n);
}

QString direccion_versiones()
{
    return url_servidor_central(QStringLiteral("/versiones/dravoltre/") + doy_version(4) + QStringLiteral("/"));
}

// Returns how many files were really erased: a refused folder gives 0, and a file that cannot be
// removed is not counted.
int borro_pdfs_de(const QString& carpeta)
{
    // Must come before the folder is listed, because the path comes from a setting and everything
    // matching below is erased for good.
    if (!puedo_borrar_archivos_en(carpeta))
        return 0;
    const QDir dir(carpeta);
    int n = 0;
    // Hidden and system files are included and subfolders are not entered, so only PDF files
    // directly in the folder go.
    const auto archivos = dir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : archivos)
        if (f.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 && QFile::remove(dir.filePath(f.fileName())))
            ++n;
    return n;
}

// Fills four of the services: both exports, the copy of printed values and the voucher. Each reads
// its globals when called, so the objects may be created after this runs.
void instalo_servicios_documentos()
{
    ServiciosDocumentos& s = sd();
    s.exporto_mic_pdf = [](int codigo) {
        // The context is built inside the lambda so that a missing object is reported by
        // sin_errores; the optional carries it out, and the export runs only when it was filled.
        // Otherwise the empty path tells the caller to skip this document.
        std::optional<ContextoSalidaImpresion> contexto;
        return sin_errores([&] { contexto.emplace(contexto_salida_impresion()); }) ? exporto_mic_pdf(*contexto, codigo)
                                                                                     : QString();
    };
    s.exporto_crt_pdf = [](int codigo) {
        std::optional<ContextoSalidaImpresion> contexto;
        return sin_errores([&] { contexto.emplace(contexto_salida_impresion()); }) ? exporto_crt_pdf(*contexto, codigo)
                                                                                     : QString();
    };
    s.copio_valores_impresion = [](int origen, int nuevo, const QString& numero) {
        if (gl_datos)
            copio_datos_impresion_crt(*gl_datos, origen, nuevo, numero);
    };
    s.voucher = [](QWidget*, int codigo, bool en_pantalla) {
        if (!gl_voucher)
            return;
        QStringList lineas;
        try {
            // A false result means the manifest was not found, while ErrorBase also covers an
            // object that objetos_voucher() misses. Either way no page is shown or printed.
            if (!gl_voucher->ArmarMail(objetos_voucher(), codigo, lineas))
                return muestro_mensaje_error(QStringLiteral("No se encontro el manifiesto ") + QString::number(codigo));
        } catch (const ErrorBase& e) {
            return muestro_mensaje_error(e.texto());
        }
        TPageBuffer pagina;
        pagina.SourceFromString(lineas.join(QLatin1Char('\n')));
        if (en_pantalla)
            pagina.ViewContent(QStringLiteral(".HTML"));
        else
            pagina.PrintContent(QStringLiteral(".HTML"));
    };
}

void instalo_abridor_pdf_escritorio()
{
    instalo_abridor_pdf([](const QString& archivo) { return abro_en_escritorio(archivo); });
}

void instalo_acciones_documentos(TPrincipal& p)
{
    instalo_abridor_pdf_escritorio();
    for (const AccionDocumento& a : kAcciones) {
        auto trabajo = a.trabajo;
        // The closure refers to the window, which must outlive its actions, and holds its own copy
        // of the function pointer.
        p.asigno_manejador(QLatin1String(a.nombre), [&p, trabajo] { trabajo(p); });
    }
    // Has to come last: giving an action its handler enables it, and this call then disables those
    // whose service is absent.
    actualizo_acciones_documentos(p);
}

// Can be called again whenever services change. Commands without a test keep their present state,
// and names the window does not know are passed over.
void actualizo_acciones_documentos(TPrincipal& p)
{
    for (const AccionDocumento& a : kAcciones)
        if (a.disponible)
            if (QAction* accion = p.busco_accion(QLatin1String(a.nombre)))
                accion->setEnabled(a.disponible());
}

}  // namespace dravolt
