// The send loop of the manifest sending screen: the checks before anything is built, the queue,
// the claim of each manifest, building, signing and posting its message, the result rows and
// their details, and the printing of the accepted manifests' vouchers.
#include "customs/envio_dna.h"

#include "platform/carpetas.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "database/dialecto.h"
#include "database/te_config.h"
#include "database/vtxquery.h"
#include "xml/espacio_dae.h"
#include "reference/te_ciudades.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "office/pagebuffer.h"
#include "office/te_voucher.h"
#include "customs/mensaje_dna.h"
#include "customs/utilsoapdna.h"
#include "customs/x509cert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dravolt {

void FilasEnMemoria::pongo_respuesta(int f, const QString& texto)
{
    QStringList& c = filas.at(f).columnas;
    // The answer goes in the fifth column; a shorter row is padded with empty texts first, so a
    // row of two columns gains three.
    while (c.size() < 5)
        c << QString();
    c[4] = texto;
}

void TDetalles::agrego_detalle(int id, int tipo, const QString& texto)
{
    // Texts for the same id gather in one item in the order they arrive; only an id not seen yet
    // creates an item.
    TDetalle* d = get_id(id);
    if (!d) {
        d = &add();
        d->id = id;
    }
    d->respuestas.emplace_back(texto, tipo);
}

TDetalle* TDetalles::get_id(int id)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (get_item(i)->id == id)
            return get_item(i);
    return nullptr;
}

// ---- Folders -------------------------------------------------------------------------------

namespace {

QString carpeta_creada(const QString& carpeta)
{
    // An existing folder is accepted as it is. A failure raises, so callers can use the returned
    // path without checking it.
    if (!QFileInfo(carpeta).isDir() && !creo_carpeta_privada(carpeta))
        throw ErrorBase(QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(carpeta));
    return carpeta;
}

}  // namespace

QString carpeta_depuracion_envio()
{
    // The outer folder is made before the one inside it; only the inner path is returned.
    carpeta_creada(QDir(carpeta_datos()).filePath(QStringLiteral("temp")));
    return carpeta_creada(QDir(carpeta_datos()).filePath(QStringLiteral("temp/temp")));
}

bool depuracion_envio_activa()
{
    // Only the presence of the file counts, not its content. Asking creates no folder, unlike the
    // two functions around it.
    return QFileInfo(QDir(carpeta_datos()).filePath(QStringLiteral("temp/ws.dat"))).isFile();
}

QString carpeta_publica_envio()
{
    return carpeta_creada(QDir(carpeta_datos()).filePath(QStringLiteral("pub")));
}

// ---- The send -----------------------------------------------------------------------------

EnvioDna::EnvioDna(FilasEnvioDna& filas, const ContextoEnvioDna& contexto) : ResultadosEnvioDna(filas), ctx(contexto)
{
    // The page service is looked up at each call, not when the object is built, so a handler
    // installed later is still used. Without a handler nothing opens.
    abro_archivo = [](const QString& archivo) {
        if (servicio_paginas().muestro)
            servicio_paginas().muestro(archivo);
    };
}

int ResultadosEnvioDna::busco_item_mic(const QString& numero) const
{
    // Searches from the bottom, so the lowest row wins if a number is listed twice. The -1 for an
    // unknown number is accepted by actualizo_item_respuesta, which then does nothing.
    for (int i = m_filas.cantidad() - 1; i >= 0; --i)
        if (m_filas.numero(i) == numero)
            return i;
    return -1;
}

// Merges one answer into a row that may already have had others. The first answer sets image and
// text; an acceptance and an error on the same row, in either order, turn it into a warning; other
// repeats leave the row alone. For example, error then accepted ends as IMAGEN_AVISO with the
// accepted text, and a further error changes nothing in the row.
void ResultadosEnvioDna::actualizo_item_respuesta(int fila, const QString& status, const QString& detalle, int tipo)
{
    if (fila < 0 || fila >= m_filas.cantidad())
        return;
    const int antes = m_filas.imagen(fila);
    if (antes == IMAGEN_ACEPTADO && tipo == IMAGEN_ERROR) {
        m_filas.pongo_imagen(fila, IMAGEN_AVISO);
    } else if (antes == IMAGEN_ERROR && tipo == IMAGEN_ACEPTADO) {
        m_filas.pongo_imagen(fila, IMAGEN_AVISO);
        m_filas.pongo_respuesta(fila, status);
        m_filas.repinto();
    } else if (antes == IMAGEN_SIN_RESPUESTA) {
        m_filas.pongo_respuesta(fila, status);
        m_filas.pongo_imagen(fila, tipo);
        m_filas.repinto();
    }
    // Filed whether or not the row changed, so the details keep answers the row does not show. The
    // key is that of the manifest loaded at this moment, so the right one must be loaded before
    // the call.
    Detalles_resp.agrego_detalle(mic_cargado(), tipo, status + QLatin1Char(' ') + detalle);
}

void EnvioDna::proceso_respuesta(int codigo, const QByteArray& respuesta)
{
    // The answer names manifests by number, so each result finds its row through busco_item_mic,
    // which need not be the row being sent.
    DestinoRespuestaDna destino;
    destino.resultado = [this](const QString& numero, const QString& status, const QString& detalle, int tipo) {
        actualizo_item_respuesta(busco_item_mic(numero), status, detalle, tipo);
    };
    // Handed over as a function and not as a path, so the folder is not created unless it is asked
    // for.
    destino.carpeta_copias = carpeta_depuracion_envio;
    ObjetosOficializacion oficializacion{.maestros = ctx.mensaje.maestros};
    oficializacion.maestros.representantes = &ctx.representantes;
    aplico_respuesta_dna(ctx.mensaje.manifiesto, ctx.catalogo_errores, oficializacion, codigo, respuesta, destino);
}

int EnvioDna::mic_cargado() const
{
    return ctx.mensaje.manifiesto.id();
}

bool ResultadosEnvioDna::hay_aceptados() const
{
    for (int i = 0; i < m_filas.cantidad(); ++i)
        if (m_filas.imagen(i) == IMAGEN_ACEPTADO)
            return true;
    return false;
}

bool EnvioDna::preparo_firma()
{
    empresa& emp = *ctx.mensaje.maestros.companias;
    // Works on the company already loaded by envio. The representative is loaded as well as found,
    // because envio_uno takes the customs user and password from it.
    const int rep = ctx.representantes.doy_rep_por_tipo_y_nro_doc(0, emp.tipo_doc_rep, emp.nro_doc_rep);
    if (rep <= 0 || !ctx.representantes.cargo(rep)) {
        muestro_mensaje_error(QStringLiteral("No se encontro Representante de ") + emp.nombre);
        return false;
    }
    return preparo_certificado_firma(ctx.certificado, ctx.firmante, emp.nro_doc_rep,
                                     QStringLiteral("No se encontro certificado Digital del Representante.\r"
                                                    "Verificar nº documento de representante sea igual que el configurado en la empresa."));
}

bool preparo_certificado_firma(TX509Certificate& certificado, TX509Signer& firmante, const QString& nro_doc_rep,
                               const QString& sin_certificado)
{
    // The setting named "CERT" plus the document number holds the common name to look for:
    // document 123 reads "CERT123".
    if (!certificado.LoadByCommonName(leo_registro(QStringLiteral("CERT") + nro_doc_rep))) {
        muestro_mensaje_error(sin_certificado);
        return false;
    }
    if (!certificado.HasPrivateKey()) {
        muestro_mensaje_error(QStringLiteral("Certificado no tiene clave privada"));
        return false;
    }
    firmante.AssignX509Certificate(&certificado, true, false);
    firmante.setAddX509Certificate(true);
    QString error;
    // The key is prepared here so that one that cannot be used is reported before any message is
    // built, and not halfway through the queue.
    if (!firmante.preparo_clave(&error)) {
        muestro_mensaje_error(QStringLiteral("No se pudo usar la clave privada del certificado: ") + error);
        return false;
    }
    return true;
}

// Sends the ticked manifests in row order. False means it stopped before the first one, with the
// reason shown; true means sending began, even if a failure cut it short, and `termino` is set
// only when the whole queue was gone through.
bool EnvioDna::envio(int empresa_)
{
    if (espacio_nombres_dae_sin_configurar()) {
        muestro_mensaje_error(QString::fromUtf8(MSJ_SIN_NAMESPACE_DAE));
        return false;
    }
    if (!ctx.mensaje.maestros.companias->cargo(empresa_)) {
        muestro_mensaje_error(QStringLiteral("No se encontro la empresa elegida."));
        return false;
    }
    // The queue first: nothing needs the certificate when nothing is ticked.
    Mics_a_Enviar& cola = ctx.cola;
    // Emptied first, so manifests left from an earlier send are not sent again.
    cola.inicializar();
    for (int i = 0; i < m_filas.cantidad(); ++i) {
        if (!m_filas.marcada(i))
            continue;
        Mic_a_Enviar& item = cola.add();
        item.codigo = m_filas.codigo(i);
        item.empresa = empresa_;
    }
    if (cola.Count() == 0) {
        muestro_mensaje_error(QStringLiteral("No ha seleccionado Mics para Enviar"));
        return false;
    }
    // Has to come before valido_mics, which loads each manifest's own company into the same shared
    // object and would replace the one whose representative signs.
    if (!preparo_firma())
        return false;
    // The whole queue is checked before anything is sent: one bad manifest holds back all of them.
    if (!valido_mics()) {
        muestro_errores_validacion();
        return false;
    }
    // An answer that rejects a manifest does not end the loop; envio_uno gives false only when
    // posting or applying the answer raised, and the remaining manifests are then left unsent.
    for (int i = 0; i < cola.Count(); ++i)
        if (!envio_uno(cola.Get_Item(i)->codigo, empresa_))
            return true;
    termino = true;
    return true;
}

QString clave_reclamo_mic(int codigo)
{
    // The table's oid fills the upper 32 bits and the manifest key the lower ones: oid 5 and key 7
    // give 5 * 4294967296 + 7 = 21474836487. The parentheses matter, as PostgreSQL applies +
    // before <<. Taking and releasing the lock must both use this text.
    return QStringLiteral("('TR600007'::regclass::oid::bigint << 32) + %1").arg(codigo);
}

namespace {

// Holds a manifest for this workstation while it is sent: on PostgreSQL a session advisory lock
// (the server drops it if the connection dies) named by the manifest table of this database's
// schema and the manifest's key, so two data sets on one server never hold each other up.
class ReclamoMic {
public:
    ReclamoMic(DBConn& db, int codigo) : m_db(db), m_codigo(codigo)
    {
        // On a database without session locks the claim is granted at once, and m_bloqueado stays
        // false so that the destructor has nothing to release.
        if (!dialecto(m_db).bloqueos_de_sesion()) {
            m_tengo = true;
            return;
        }
        TVtxQuery q(m_db);
        // The try form does not wait: if another session holds the lock it answers false straight
        // away, and the manifest is skipped instead of freezing the screen.
        q.SQL.Add(QStringLiteral("SELECT pg_try_advisory_lock(") + clave_reclamo_mic(m_codigo) + QStringLiteral(")"));
        q.Open();
        m_tengo = !q.Eof() && q.Fields(0).AsBoolean();
        m_bloqueado = m_tengo;
    }
    ~ReclamoMic()
    {
        if (!m_bloqueado)
            return;
        // An exception leaving a destructor would end the program, so a failed release is only
        // logged.
        try {
            m_db.ejecuto(QStringLiteral("SELECT pg_advisory_unlock(") + clave_reclamo_mic(m_codigo) + QStringLiteral(")"));
        } catch (const ErrorBase& e) {
            qCWarning(lcGeneral).noquote() << QStringLiteral("No se liberó el envío del MIC %1: %2").arg(m_codigo).arg(e.texto());
        }
    }
    bool tengo() const { return m_tengo; }

private:
    DBConn& m_db;
    int m_codigo;
    bool m_tengo = false;
    // Whether a lock was really taken. It differs from m_tengo on databases without session locks,
    // where the claim is held but there is nothing to unlock.
    bool m_bloqueado = false;
};

bool sigue_pendiente(DBConn& db, int codigo)
{
    TVtxQuery q(db);
    // Asks the database and not the loaded manifest, which may be older than another workstation's
    // send. A deleted manifest has no row and counts as not pending.
    q.SQL.Add(QStringLiteral("select modificado from TR600007 where codigo=%1").arg(codigo));
    q.Open();
    return !q.Eof() && q.Fields(0).AsInteger() == 1;
}

void copia_depuracion(bool activa, const QString& nombre, const QString& texto)
{
    if (!activa)
        return;
    // The folder is created only when copies are on. A failed write raises, and inside envio_uno
    // that stops the queue.
    const QString archivo = QDir(carpeta_depuracion_envio()).filePath(nombre);
    if (!escribo_archivo_privado(archivo, texto.toUtf8()))
        throw ErrorBase(QStringLiteral("No se pudo escribir ") + QDir::toNativeSeparators(archivo));
}

QString desde_primer_menor(const QString& texto)
{
    // Drops whatever precedes the first tag: "abc<a/>" gives "<a/>". A text without "<" gives an
    // empty one.
    const int i = texto.indexOf(QLatin1Char('<'));
    return i < 0 ? QString() : texto.mid(i);
}

}  // namespace

bool EnvioDna::envio_uno(int codigo, int empresa_)
{
    mic& m = ctx.mensaje.manifiesto;
    const QString numero = m.doy_numero(codigo);
    const int fila = busco_item_mic(numero);
    // Held until the function returns, so it covers building, posting and applying the answer;
    // another workstation cannot claim the manifest in between.
    ReclamoMic reclamo(m.base(), codigo);
    // The pending mark is read after the claim is obtained. Read earlier, it could still say
    // pending while another station was finishing the same manifest.
    if (!reclamo.tengo() || !sigue_pendiente(m.base(), codigo)) {
        // Loaded just so that the detail is filed under this manifest and not the one sent before
        // it.
        m.cargo(codigo);
        actualizo_item_respuesta(fila, QStringLiteral("Enviado desde otra estacion"), QString(), IMAGEN_ERROR);
        // Already sent elsewhere is no reason to stop: the queue goes on with the next manifest.
        return true;
    }
    const bool depuro = depuracion_envio_activa();
    QByteArray respuesta;
    try {
        QStringList l;
        ctx.cola.armo_mensaje_ws(ctx.mensaje, empresa_, codigo, l);
        copia_depuracion(depuro, QStringLiteral("mic.exe"), l.join(QStringLiteral("\r\n")));
        // The debug copy above keeps the full text; only the part from the first tag is signed,
        // and the signer's output is trimmed in the same way.
        const QString mensaje = desde_primer_menor(l.join(QStringLiteral("\r\n")));
        const QString firmado = desde_primer_menor(ctx.firmante.SignXml(mensaje));
        copia_depuracion(depuro, QStringLiteral("micFir.xml"), firmado);
        const QString texto = ctx.servicio.RequestSoapDna(QStringLiteral("MANIF"), {firmado}, ctx.representantes.userdna,
                                                             ctx.representantes.passdna, false, true);
        copia_depuracion(depuro, QStringLiteral("micRespuesta.xml"), texto);
        // The answer to apply is taken from the service's bytes; the returned text serves only for
        // the debug copy.
        respuesta = ctx.servicio.ResponseStream;
    } catch (const ErrorBase& e) {
        QString texto = QStringLiteral("No se pudo enviar el MIC ") + numero + QStringLiteral(". ") + e.texto();
        // The advice to check with customs is added unless the error says the message was not sent
        // or already gives that advice. This goes by the wording of the error texts, so rewording
        // them where they are raised changes what the user sees here.
        if (!e.texto().contains(QStringLiteral("no se envió")) && !e.texto().contains(QStringLiteral("verificar en la aduana")))
            texto += QStringLiteral(" La aduana pudo haberlo recibido: verificar en la aduana antes de enviarlo de nuevo.");
        muestro_mensaje_error(texto);
        return false;
    }
    // Apart from the sending block because the message has gone out by now: an error here is about
    // the answer, so it is shown as it is, without the text about a failed send.
    try {
        proceso_respuesta(codigo, respuesta);
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return false;
    }
    return true;
}

// ---- Checks before sending ------------------------------------------------------------------

bool EnvioDna::valido_mics()
{
    // Gathers every fault of every queued manifest instead of stopping at the first, so the user
    // can correct them in one pass.
    bool ok = true;
    for (int i = 0; i < ctx.cola.Count(); ++i) {
        Mic_a_Enviar& item = *ctx.cola.Get_Item(i);
        mic& m = ctx.mensaje.manifiesto;
        m.cargo(item.codigo);
        camiones& cam = *ctx.mensaje.maestros.flota;
        // The master objects are shared by all manifests and the result of cargo is not tested, so
        // each is reset first; otherwise a failed load would leave the previous truck's data to be
        // checked. The owner, company and driver below follow the same rule.
        cam.inicializo();
        cam.cargo(m.camion);
        // Each fault adds a line to the manifest's item and marks it with estado 1, which is how
        // muestro_errores_validacion picks the items to list.
        const auto falla = [&](const QString& texto) {
            item.l << texto;
            item.estado = 1;
            item.nro_mic = m.numero;
            ok = false;
        };
        if (cam.cap_carga > 100)
            falla(QStringLiteral("Camion: ") + cam.matricula + QStringLiteral(". Capacidad de arrastre invalida"));
        if (cam.propietario == 0)
            falla(QStringLiteral("Camion: ") + cam.matricula + QStringLiteral(". Propietario Invalido"));
        if (!(cam.arrastre > 0))
            falla(QStringLiteral("Camion: ") + cam.matricula + QStringLiteral(". Capacidad de arrastre invalida"));
        if (cam.propietario > 0) {
            propietarios& p = *ctx.mensaje.maestros.duenios;
            p.inicializo();
            p.cargo(cam.propietario);
            // An owner of country 858 may lack this document; one of another country may not. The
            // company below is held to the same rule.
            if (p.pais != 858 && p.rol.isEmpty())
                falla(QStringLiteral("Propietario: ") + p.nombre + QStringLiteral(". Nro de Doc Externo Invalido"));
        }
        empresa& e = *ctx.mensaje.maestros.companias;
        e.inicializo();
        e.cargo(m.empresa);
        if (e.pais != 858 && e.nro_doc_ex.isEmpty())
            falla(QStringLiteral("Empresa: ") + e.nombre + QStringLiteral(". Nro de Doc Externo Invalido"));
        if (m.chofer == 0) {
            falla(QStringLiteral("Chofer no indicado"));
        } else {
            chofer& c = *ctx.mensaje.maestros.choferes;
            c.inicializo();
            c.cargo(m.chofer);
            if (c.tipo_doc == 0)
                falla(QStringLiteral("Chofer: ") + c.nombre + QStringLiteral(". Tipo de Documento Invalido"));
            if (c.nro_doc.isEmpty())
                falla(QStringLiteral("Chofer: ") + c.nombre + QStringLiteral(". Numero de Documento Invalido"));
        }
        // The four cities are checked only when mic_aut is not 1. Each city without an ISO code
        // adds its own line, so one manifest can report all four.
        if (m.mic_aut != 1) {
            const std::pair<int, const char*> ciudades[] = {
                {m.ciudad_partida, "Ciudad Partida, código incorrecto."},
                {m.ciudad_destino, "Ciudad Destino, código incorrecto."},
                {m.ciudad_salida, "Ciudad Salida, código incorrecto."},
                {m.ciudad_entrada, "Ciudad Entrada, código incorrecto."},
            };
            for (const auto& [ciudad, texto] : ciudades)
                if (ctx.mensaje.maestros.ciudades->doy_Codigo_ISO(ciudad).isEmpty())
                    falla(QString::fromUtf8(texto));
        }
        // A carried CRT whose freight has no payer yet is not declared.
        for (const auto& c : m.crts)
            if (ctx.mensaje.crts.falta_desglose(c->cod_crt))
                falla(texto_falta_desglose(c->numero_crt));
    }
    return ok;
}

QString EnvioDna::muestro_errores_validacion()
{
    QStringList l;
    for (int i = 0; i < ctx.cola.Count(); ++i) {
        const Mic_a_Enviar& item = *ctx.cola.Get_Item(i);
        // Items that passed are left out. Each other one gives its number, a line of 36 dashes,
        // its faults and an empty line.
        if (item.estado != 1)
            continue;
        l << QStringLiteral("MIC: - ") + item.nro_mic << QString(36, QLatin1Char('-'));
        l << item.l;
        l << QString();
    }
    const QString archivo = QDir(ctx.cola.dir_temp).filePath(QStringLiteral("errores.log"));
    QString texto;
    for (const QString& linea : l)
        texto += linea + QLatin1Char('\n');
    // Written before it is opened, and a failed write raises, so the viewer is not sent to a file
    // that was not saved.
    if (!escribo_archivo_privado(archivo, texto.toUtf8()))
        throw ErrorBase(QStringLiteral("No se pudo escribir ") + QDir::toNativeSeparators(archivo));
    if (abro_archivo)
        abro_archivo(archivo);
    return archivo;
}

// ---- Vouchers -----------------------------------------------------------------------------

int EnvioDna::imprimo()
{
    // A manifest listed in two accepted rows is printed once; the keys keep the order of the rows.
    // Rows turned to a warning by a mixed answer are not printed.
    std::vector<int> claves;
    for (int i = 0; i < m_filas.cantidad(); ++i)
        if (m_filas.imagen(i) == IMAGEN_ACEPTADO
            && std::find(claves.begin(), claves.end(), m_filas.codigo(i)) == claves.end())
            claves.push_back(m_filas.codigo(i));
    // The configured folder is used when there is a configuration and its folder is not empty;
    // otherwise the queue's folder.
    const QString carpeta =
        ctx.configuracion && !ctx.configuracion->dir_temp.isEmpty() ? ctx.configuracion->dir_temp : ctx.cola.dir_temp;
    int impresos = 0;
    for (size_t i = 0; i < claves.size(); ++i) {
        QStringList pagina;
        // A voucher that cannot be put together is skipped without a message and is not counted.
        if (!ctx.comprobantes.ArmarMail(ctx.objetos_voucher, claves[i], pagina))
            continue;
        // Numbered by position among the keys, not by pages printed: if the second of three is
        // skipped, rep0.html and rep2.html are written and the answer is 2.
        const QString archivo = QDir(carpeta).filePath(QStringLiteral("rep%1.html").arg(i));
        QString texto;
        for (const QString& linea : pagina)
            texto += linea + QLatin1Char('\n');
        // The three leading bytes are the UTF-8 byte order mark, which tells the program that
        // opens the page how its accents are encoded.
        if (!escribo_archivo_privado(archivo, QByteArray("\xEF\xBB\xBF") + texto.toUtf8()))
            throw ErrorBase(QStringLiteral("No se pudo escribir ") + QDir::toNativeSeparators(archivo));
        if (servicio_paginas().imprimo) {
            const int r = servicio_paginas().imprimo(archivo);
            // A printing error raises and leaves the remaining vouchers unprinted; those before it
            // have already gone out.
            if (r != 0)
                throw ErrorBase(texto_error_pagina(r));
        }
        // Counted even when no print handler is installed, so the result is then the number of
        // pages written.
        ++impresos;
    }
    return impresos;
}

}  // namespace dravolt
