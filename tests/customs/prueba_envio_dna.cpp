// Sending manifests to customs through the loopback relay over HTTPS, on both engines: the
// checks before anything is built, the send loop, every kind of customs answer applied to the
// stored manifest, hostile answers, the relay failing half-way, two workstations, the result
// rows and their details, and the vouchers of the accepted manifests.
#include "base_envio_dna.h"

#include "base/ajustes.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "xml/espacio_dae.h"
#include "customs/mensaje_dna.h"
#include "customs/ob_errores_dna.h"
#include "customs/utilsoapdna.h"
#include "mic/te_mic.h"
#include "office/pagebuffer.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "platform/almacen_certificados.h"
#include "platform/carpetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

using Refs = std::vector<std::pair<QString, QString>>;

// Drives the sending of manifests from the list of rows to the database. A test scripts the relay,
// fills the rows from the pending manifests, builds an EnvioDna on them and calls envio, or hands
// an answer straight to proceso_respuesta. It then checks the stored tables, the row's image and
// text, the messages shown and the requests received. Being pending is the state that ties it
// together: an applied answer normally clears the modificado flag, and a manifest whose flag is
// still set is listed again. Rows must therefore be filled after the stored state is prepared.
RegistroPrueba falla(const QString& codigo, const QString& descripcion, const QString& ayuda, Refs refs = {})
{
    RegistroPrueba r;
    r.tipo = QStringLiteral("S");
    r.codigo = codigo;
    r.descripcion = descripcion;
    r.ayuda = ayuda;
    r.refs = std::move(refs);
    return r;
}

// The accepted numbering of the sample manifest M-100 (change code "A"), with its two CRTs and
// three lines, the container and the line-container link.
std::vector<RegistroPrueba> numeracion_completa(const QString& nro_dna)
{
    return {
        acepto(QStringLiteral("M"), {{QStringLiteral("Recinto"), QStringLiteral("0042")},
                                     {QStringLiteral("FechaArribo"), QStringLiteral("20240316")},
                                     {QStringLiteral("ManifiestoNumero"), nro_dna}}),
        acepto(QStringLiteral("C"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")},
                                     {QStringLiteral("ConocimientoNumeroDna"), QStringLiteral("1")}}),
        acepto(QStringLiteral("L"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")},
                                     {QStringLiteral("LineaNumero"), QStringLiteral("1")}}),
        acepto(QStringLiteral("L"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")},
                                     {QStringLiteral("LineaNumero"), QStringLiteral("2")}}),
        acepto(QStringLiteral("C"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY002")},
                                     {QStringLiteral("ConocimientoNumeroDna"), QStringLiteral("2")}}),
        acepto(QStringLiteral("L"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY002")},
                                     {QStringLiteral("LineaNumero"), QStringLiteral("1")}}),
        acepto(QStringLiteral("K"), {{QStringLiteral("ContenedorNumero"), QStringLiteral("ABCU1234567")}}),
        acepto(QStringLiteral("R"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")},
                                     {QStringLiteral("LineaNumero"), QStringLiteral("1")},
                                     {QStringLiteral("ContenedorNumero"), QStringLiteral("ABCU1234567")}}),
    };
}

class EnvioDnaBD : public PruebaEnvioDna {
protected:
    // The stored header values that the answers change, joined by "|".
    QString cabezal(int mic)
    {
        // Columns that may be null go through coalesce, because one null operand would make the
        // whole joined text null. "|0001||0|M|1|0" reads as no customs number, deposit 0001, no
        // date, estado 0, change code M, modified and not numbered.
        return texto(QStringLiteral("select numero_dna || '|' || coalesce(deposito,'') || '|' || coalesce(fecha_manif,'') || '|' || "
                                    "estado || '|' || coalesce(tipo_reg,'') || '|' || modificado || '|' || coalesce(numerado,0) "
                                    "from TR600007 where codigo=%1")
                         .arg(mic));
    }
    QString crts(int mic)
    {
        // Gives "number:operation" for each CRT in order, so "0:A,0:A" is two CRTs without a
        // customs number, both to be added.
        QStringList r;
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select numero_dna, coalesce(operacion,'') from TR600008 where codigo=%1 order by orden").arg(mic));
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString() + QLatin1Char(':') + q.Fields(1).AsString();
        return r.join(QLatin1Char(','));
    }
    QString lineas(int mic)
    {
        // Gives "line:numbered:operation". Sorting by orden before cod_crt mixes the CRTs: the
        // first lines of both come before the second line of UY001, hence "1:1:,1:1:,2:1:" for a
        // manifest with everything numbered.
        QStringList r;
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select linea, coalesce(numerado,0), coalesce(operacion,'') from TR600009 where codigo=%1 "
                                 "order by orden, cod_crt")
                      .arg(mic));
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString() + QLatin1Char(':') + q.Fields(1).AsString() + QLatin1Char(':') + q.Fields(2).AsString();
        return r.join(QLatin1Char(','));
    }
    QString errores(int mic)
    {
        // Gives "error/type/text" for each stored error, and an empty string when there is none,
        // which is how the tests check that nothing was recorded.
        QStringList r;
        TVtxQuery q(db());
        q.SQL.Add(QStringLiteral("select error, tipo, texto from TR600012 where codigo=%1 order by orden").arg(mic));
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString() + QLatin1Char('/') + q.Fields(1).AsString() + QLatin1Char('/') + q.Fields(2).AsString();
        return r.join(QLatin1Char(','));
    }
    // The statement must hold one %1, which is replaced by the key of the sample manifest.
    void marco(const QString& sql) { db().ejecuto(sql.arg(k.mic)); }
    // The sample manifest's change code.
    void tipo_reg(const QString& t) { marco(QStringLiteral("update TR600007 set tipo_reg='%1' where codigo=%2").arg(t, QStringLiteral("%1"))); }
};

// One manifest sent end to end over HTTPS: the relay gets the signed declaration with the
// representative's customs user, and the answer numbers the manifest, its CRTs, lines, container
// and link; the row and its details show each answer.
TEST_P(EnvioDnaBD, EnvioCompletoNumeraElManifiesto)
{
    relay->guion([](const PedidoRelay&, int) { return RelayPrueba::RespuestaGuion{200, respuesta_dae(numeracion_completa(QStringLiteral("2024MAN000123"))), 0, -1}; });
    FilasEnMemoria filas = filas_pendientes(k.empresa);
    ASSERT_EQ(filas.cantidad(), 1);
    EXPECT_EQ(filas.numero(0), QStringLiteral("M-100"));
    EnvioDna envio(filas, contexto_envio());
    ASSERT_TRUE(envio.envio(k.empresa));
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(grabador.mensajes.empty()) << grabador.mensajes.front().texto.toStdString();

    const auto pedidos = relay->pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    ASSERT_EQ(pedidos[0].entradas.size(), 1u);
    EXPECT_EQ(pedidos[0].entradas[0].nombre, QStringLiteral("MANIF.xml"));
    const QString declaracion = QString::fromUtf8(pedidos[0].entradas[0].contenido);
    EXPECT_TRUE(declaracion.contains(QStringLiteral("urn:aduana:prueba/LUCIA/DAE")));
    // Exactly one signature: a declaration signed twice would fail here just as an unsigned one
    // would.
    EXPECT_EQ(declaracion.count(QStringLiteral("<Signature ")), 1);
    EXPECT_TRUE(declaracion.contains(QStringLiteral("<ManifiestoOriginalNumero>M-100</ManifiestoOriginalNumero>")));
    const auto agente = pedidos[0].http.encabezados.find("User-Agent");
    ASSERT_NE(agente, pedidos[0].http.encabezados.end());
    // A manifest goes with the customs user of the representative, unlike a consolidation, which
    // goes with the program-wide one.
    EXPECT_EQ(agente->second, "BASIC " + QByteArray("usuario rep:clave rep").toBase64().toStdString());

    // Number, deposit and arrival date come from the references of the "M" record. estado becomes
    // 1, the change code is emptied, modificado drops to 0 and numerado rises to 1.
    EXPECT_EQ(cabezal(k.mic), QStringLiteral("2024MAN000123|0042|20240316|1||0|1"));
    EXPECT_EQ(crts(k.mic), QStringLiteral("1:,2:"));
    EXPECT_EQ(lineas(k.mic), QStringLiteral("1:1:,1:1:,2:1:"));
    EXPECT_EQ(texto(QStringLiteral("select coalesce(operacion,'') from TR600015 where codigo=%1 and numero='ABCU1234567'").arg(k.mic)), QString());
    // The empty operation joined to numerado gives "1"; an operation still pending would show up
    // in front of it.
    EXPECT_EQ(texto(QStringLiteral("select coalesce(operacion,'') || numerado from TR600019 where codigo=%1").arg(k.mic)), QStringLiteral("1"));
    EXPECT_EQ(errores(k.mic), QString());
    EXPECT_EQ(filas.imagen(0), IMAGEN_ACEPTADO);
    // The row keeps the text of the first accepted record, here the manifest's own. The seven that
    // follow go only into the details.
    EXPECT_EQ(filas.respuesta(0), QStringLiteral("Numerado OK - Nro Dna: 2024MAN000123"));
    const TDetalle* d = envio.Detalles_resp.get_id(k.mic);
    ASSERT_NE(d, nullptr);
    // One detail for each of the eight records, in the order of the answer: index 1 is the first
    // CRT and index 7 the link between line and container.
    ASSERT_EQ(d->respuestas.size(), 8u);
    EXPECT_EQ(d->respuestas[1].first, QStringLiteral("Conocimiento Ingresado OK "));
    EXPECT_EQ(d->respuestas[7].first, QStringLiteral("Asociacion Linea-Contenedor Ingresada OK "));
    EXPECT_TRUE(envio.hay_aceptados());
    // No longer pending.
    EXPECT_EQ(filas_pendientes(k.empresa).cantidad(), 0);
}

// Every kind of answer applied to the stored manifest.
TEST_P(EnvioDnaBD, CadaClaseDeRespuesta)
{
    // 300 letters ñ, longer than the column. As the letter takes two bytes in UTF-8, a cut made in
    // the wrong place would show as a broken character.
    const QString larga = QString(300, QChar(0x00F1));
    // Each row prepares the stored manifest, applies one answer and lists what must be found
    // afterwards. The same accepted "M" record means different things depending on the change code
    // stored before it: with "B" the number and deposit are wiped, with "M" they stay.
    const struct Caso {
        const char* caso;
        const char* preparo;            // SQL on the manifest (%1 its key), or null
        std::vector<RegistroPrueba> registros;
        const char* status;
        int imagen;
        const char* cabezal;            // numero_dna|deposito|fecha|estado|tipo_reg|modificado|numerado
        const char* crts;               // null: not checked
        const char* errores;            // error/type/text list
    } casos[] = {
        {"baja del manifiesto",
         "update TR600007 set tipo_reg='B', numero_dna='2024X', numerado=1, deposito='0001' where codigo=%1",
         {acepto(QStringLiteral("M"), {})}, "Eliminado OK", IMAGEN_ACEPTADO, "|||0||0|0", "0:A,0:A", ""},
        {"modificación de un numerado", "update TR600007 set tipo_reg='M', numero_dna='2024Y', numerado=1 where codigo=%1",
         {acepto(QStringLiteral("M"), {})}, "Modificado OK", IMAGEN_ACEPTADO, "2024Y|0001||1||0|1", nullptr, ""},
        {"baja de un CRT confirmada", "update TR600008 set operacion='B', numero_dna=7 where codigo=%1 and orden=0",
         {acepto(QStringLiteral("C"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")}})},
         "Conocimiento Eliminado OK", IMAGEN_ACEPTADO, "|0001||0|M|0|0", "0:A,0:A", ""},
        {"falla con código que el catálogo no tiene", nullptr,
         {falla(QStringLiteral("9999"), QStringLiteral("Error 'raro' ñ"), QStringLiteral("Ayuda <1>"),
                {{QStringLiteral("RespuestaTipo"), QStringLiteral("C")}, {QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")}})},
         "Con Errores", IMAGEN_ERROR, "|0001||3|M|0|0", "0:A,0:A", "9999/C/Ayuda <1>"},
        {"aviso", nullptr,
         {RegistroPrueba{QStringLiteral("N"), QStringLiteral("1409"), QStringLiteral("Atención"), QStringLiteral(" revisar"),
                         {{QStringLiteral("RespuestaTipo"), QStringLiteral("C")}}}},
         "Aviso: Atención", IMAGEN_AVISO, "|0001||0|M|0|0", "0:A,0:A", ""},
        {"otro código sin falla no cambia nada", nullptr,
         {RegistroPrueba{QStringLiteral("N"), QStringLiteral("1234"), QStringLiteral("Nada"), QString(),
                         {{QStringLiteral("RespuestaTipo"), QStringLiteral("C")}, {QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")}}}},
         "", IMAGEN_SIN_RESPUESTA, "|0001||0|M|0|0", "0:A,0:A", ""},
        {"rechazo entero con Detalle",
         nullptr,
         {RegistroPrueba{QStringLiteral("S"), QStringLiteral("E1"), QStringLiteral("Firma invalida"), QString(), {},
                         RegistroPrueba::Ninguno, QStringLiteral("detalle del rechazo")}},
         "Con Errores", IMAGEN_ERROR, "|0001||3|M|1|0", "0:A,0:A", "-1/S/Firma invalida"},
        {"error del relay sin Referencias ni Detalle", "update TR600007 set tipo_reg='M', numero_dna='2024Z', numerado=1 where codigo=%1",
         {RegistroPrueba{QStringLiteral("S"), QStringLiteral("I017"), QStringLiteral("Usuario invalido"), QString(), {}, RegistroPrueba::Ninguno}},
         "Con Errores", IMAGEN_ERROR, "2024Z|0001||3|M|1|1", nullptr, "-1/S/Usuario invalido"},
        {"CRT que el manifiesto no tiene", nullptr,
         {acepto(QStringLiteral("C"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("XX999")},
                                       {QStringLiteral("ConocimientoNumeroDna"), QStringLiteral("4")}})},
         "", IMAGEN_SIN_RESPUESTA, "|0001||0|M|0|0", "0:A,0:A", ""},
        {"imagen de otra secuencia", nullptr,
         {acepto(QStringLiteral("I"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")},
                                       {QStringLiteral("ImagenNumeroSecuencial"), QStringLiteral("77")}},
                 QStringLiteral("Alta"))},
         "", IMAGEN_SIN_RESPUESTA, "|0001||0|M|0|0", "0:A,0:A", ""},
        {"el segundo registro sin tipo usa el del primero", "update TR600008 set operacion='M', numero_dna=3 where codigo=%1",
         {acepto(QStringLiteral("C"), {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")}}),
          RegistroPrueba{QStringLiteral("N"), QStringLiteral("1450"), QStringLiteral("Ok"), QString(),
                         {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY002")}}}},
         "Conocimiento Modificado OK", IMAGEN_ACEPTADO, "|0001||0|M|0|0", "3:,3:", ""},
        {"Ayuda de más de 240 caracteres", nullptr,
         {falla(QStringLiteral("15"), QStringLiteral("Larga"), larga, {{QStringLiteral("RespuestaTipo"), QStringLiteral("M")}})},
         "Con Errores", IMAGEN_ERROR, "|0001||3|M|0|0", nullptr, nullptr},
    };
    // The stored state of the sample manifest before each case.
    TVtxQuery q(db());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // The answers are really applied, so the errors, the header and the CRTs are put back
        // before each case. The lines are not, and no row of the table checks them.
        db().ejecuto(QStringLiteral("delete from TR600012"));
        db().ejecuto(QStringLiteral("update TR600007 set tipo_reg='M', numero_dna='', deposito='0001', fecha_manif='', estado=0, "
                                    "modificado=1, numerado=0 where codigo=%1").arg(k.mic));
        db().ejecuto(QStringLiteral("update TR600008 set operacion='A', numero_dna=0 where codigo=%1").arg(k.mic));
        // Runs after the common reset, so a case states only what differs from it.
        if (c.preparo)
            db().ejecuto(QString::fromUtf8(c.preparo).arg(k.mic));
        FilasEnMemoria filas = filas_pendientes(k.empresa);
        ASSERT_EQ(filas.cantidad(), 1);
        EnvioDna envio(filas, contexto_envio());
        // Called directly, without building a message or asking the relay. That is why unanswered
        // headers keep the change code "M" here, while a full envio turns that of an unnumbered
        // manifest into "A".
        envio.proceso_respuesta(k.mic, respuesta_dae(c.registros));
        EXPECT_EQ(filas.respuesta(0), QString::fromUtf8(c.status));
        EXPECT_EQ(filas.imagen(0), c.imagen);
        // modificado separates two kinds of failure. A record with Referencias, such as 9999,
        // leaves estado 3 and modificado 0. A rejection of the whole message, without Referencias,
        // also leaves estado 3 but keeps modificado at 1, so the manifest is still pending.
        EXPECT_EQ(cabezal(k.mic), QString::fromUtf8(c.cabezal));
        if (c.crts) {
            EXPECT_EQ(crts(k.mic), QString::fromUtf8(c.crts));
        }
        if (c.errores) {
            // A code that cannot be tied to a record of the declaration is stored as -1 with the
            // type "S" and the description as its text; 9999 is stored with its own type "C" and
            // the help text.
            EXPECT_EQ(errores(k.mic), QString::fromUtf8(c.errores));
        }
    }
    // The catalogue got the unknown code with the record's description, and the relay's I017
    // read as the whole-message rejection (-1), kept once.
    EXPECT_TRUE(catalogo->existe_error(9999));
    EXPECT_EQ(catalogo->doy_nombre(9999), QStringLiteral("Error 'raro' ñ"));
    EXPECT_TRUE(catalogo->existe_error(-1));
    // The long help was cut to the column, whole characters.
    const QString guardada = texto(QStringLiteral("select texto from TR600012 where codigo=%1").arg(k.mic));
    // The lower bound leaves room for a limit counted in bytes: 240 bytes hold 120 of these
    // two-byte letters, while 240 characters hold 240.
    EXPECT_GE(guardada.size(), 100);
    EXPECT_LE(guardada.size(), 240);
    // A prefix of the original, so the text was cut at its end and no letter was split or
    // replaced.
    EXPECT_TRUE(larga.startsWith(guardada));
}

// An accepted image: the CRT's numbered image moves to the last one.
TEST_P(EnvioDnaBD, ImagenAceptadaYDadaDeBaja)
{
    gl_mic->cargo(k.mic);
    const mic_crt_imagen* ultima = gl_mic->crts.get_numero_crt(QStringLiteral("UY001"))->imagenes.get_imagen_ultima();
    ASSERT_NE(ultima, nullptr);
    // Sequence and image number are copied before any answer is processed, so the loop does not
    // depend on a pointer into the CRTs of gl_mic.
    const QString sec = QString::number(ultima->secuencial);
    const int numero = ultima->imagen;
    // The order matters: the first answer sets the CRT's image number, which gives the second one
    // something to clear.
    for (const char* ayuda : {"Alta de imagen", "Baja de imagen"}) {
        SCOPED_TRACE(ayuda);
        FilasEnMemoria filas = filas_pendientes(k.empresa);
        EnvioDna envio(filas, contexto_envio());
        envio.proceso_respuesta(k.mic, respuesta_dae({acepto(QStringLiteral("I"),
                                                            {{QStringLiteral("ConocimientoOriginalNumero"), QStringLiteral("UY001")},
                                                             {QStringLiteral("ImagenNumeroSecuencial"), sec}},
                                                            QString::fromUtf8(ayuda))}));
        // Both records are of type "I" with the same references. Only the start of the help text
        // tells an addition from a removal.
        const bool alta = QString::fromUtf8(ayuda).startsWith(QLatin1String("Alta"));
        EXPECT_EQ(filas.respuesta(0), alta ? QStringLiteral("Imagen Ingresada OK") : QStringLiteral("Imagen Eliminado OK"));
        // An addition stores the number of the CRT's last image, a removal stores 0.
        EXPECT_EQ(entero(QStringLiteral("select imagen_num from TR600008 where codigo=%1 and orden=0").arg(k.mic)), alta ? numero : 0);
        EXPECT_EQ(entero(QStringLiteral("select modificado from TR600007 where codigo=%1").arg(k.mic)), 0);
        // The accepted answer cleared the flag. Without setting it again the next round would find
        // no pending row to write its result in.
        db().ejecuto(QStringLiteral("update TR600007 set modificado=1 where codigo=%1").arg(k.mic));
    }
}

// Hostile and broken answers: nothing of the manifest changes and the send stops with a message.
TEST_P(EnvioDnaBD, RespuestasHostilesNoCambianNada)
{
    QFile secreto(carpeta.filePath(QStringLiteral("secreto.txt")));
    ASSERT_TRUE(secreto.open(QIODevice::WriteOnly));
    // 1450 is the code that an accepted record carries in the table above. If the external entity
    // were resolved, the answer would read as an accepted manifest and the header check below
    // would fail.
    secreto.write("1450");
    secreto.close();
    // Entities nested in three levels: a is 10 characters, b is six of a, or 60, and c is six of
    // b, or 360. The answer must be refused for declaring them, whatever their final size.
    const QByteArray bomba = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><DAERespuesta><Respuestas><Respuesta><Tipo>N</Tipo>"
                             "<Codigo>&c;</Codigo></Respuesta></Respuestas></DAERespuesta>";
    const QByteArray externa = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://"
                               + QFileInfo(secreto).absoluteFilePath().toUtf8()
                               + "\">]><DAERespuesta><Respuestas><Respuesta><Tipo>N</Tipo><Codigo>&x;</Codigo>"
                                 "<Referencias><Ref><Codigo>RespuestaTipo</Codigo><Valor>M</Valor></Ref></Referencias>"
                                 "</Respuesta></Respuestas></DAERespuesta>";
    const struct {
        const char* caso;
        QByteArray cuerpo;
    } casos[] = {
        {"bomba de entidades", bomba},
        {"entidad externa a un archivo local", externa},
        {"página HTML", "<html><body><p>Servicio no disponible<br></body></html>"},
        {"respuesta cortada", respuesta_dae(numeracion_completa(QStringLiteral("N1"))).left(200)},
        {"vacía", QByteArray()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        grabador.limpio();
        const QByteArray cuerpo = c.cuerpo;
        relay->guion([cuerpo](const PedidoRelay&, int) { return RelayPrueba::RespuestaGuion{200, cuerpo, 0, -1}; });
        FilasEnMemoria filas = filas_pendientes(k.empresa);
        // Each case finds the manifest pending again without any reset, which in itself shows that
        // the previous answer did not clear the flag.
        ASSERT_EQ(filas.cantidad(), 1);
        EnvioDna envio(filas, contexto_envio());
        // The result is true because the send was started; the failure is told through the
        // message, the row and puedo_imprimir.
        EXPECT_TRUE(envio.envio(k.empresa));
        // Building the message marked the unnumbered manifest new; nothing of the answer stayed.
        EXPECT_EQ(cabezal(k.mic), QStringLiteral("|0001||0|A|1|0"));
        EXPECT_EQ(errores(k.mic), QString());
        EXPECT_EQ(filas.imagen(0), IMAGEN_SIN_RESPUESTA);
        const auto e = grabador.textos(TipoMensaje::Error);
        // One message for each failed answer: the send stops there and does not report the same
        // failure twice.
        ASSERT_EQ(e.size(), 1u);
        EXPECT_TRUE(e[0].startsWith(QStringLiteral("No se pudo enviar el MIC M-100. La respuesta de la aduana no se pudo leer"))) << e[0].toStdString();
        EXPECT_FALSE(envio.puedo_imprimir());
    }
}

// A database failure while applying: the whole answer is undone, the manifest stays pending and
// the answer is kept in a private file named in the message.
TEST_P(EnvioDnaBD, FallaDeLaBaseDeshaceLaRespuesta)
{
    // The trigger rejects the update that sets estado to 1, the one an accepted manifest record
    // makes. Other updates pass, so the failure comes in the middle of applying the answer.
    if (es_postgres()) {
        db().ejecuto(QStringLiteral("create function falla_prueba() returns trigger as $$ begin raise exception 'numeracion bloqueada'; end $$ "
                                    "language plpgsql"));
        db().ejecuto(QStringLiteral("create trigger tr_falla before update on TR600007 for each row when (new.estado = 1) "
                                    "execute function falla_prueba()"));
    } else {
        db().ejecuto(QStringLiteral("create trigger tr_falla before update on TR600007 when new.estado = 1 "
                                    "begin select raise(abort, 'numeracion bloqueada'); end"));
    }
    tipo_reg(QStringLiteral("A"));
    // The failing line record goes first, so its error is handled before the accepted manifest
    // record hits the trigger. The check for an empty errors table then proves that earlier work
    // is undone too.
    std::vector<RegistroPrueba> r{falla(QStringLiteral("12"), QStringLiteral("Linea mala"), QStringLiteral("ver"),
                                        {{QStringLiteral("RespuestaTipo"), QStringLiteral("L")}})};
    for (const auto& a : numeracion_completa(QStringLiteral("2024MAN9")))
        r.push_back(a);
    const QByteArray cuerpo = respuesta_dae(r);
    FilasEnMemoria filas = filas_pendientes(k.empresa);
    EnvioDna envio(filas, contexto_envio());
    try {
        envio.proceso_respuesta(k.mic, cuerpo);
        // Reached only if no exception came; without it the test would pass with the answer
        // applied.
        ADD_FAILURE() << "se aplicó";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("No se pudo aplicar la respuesta del MIC M-100. La respuesta quedo en ")))
            << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("numeracion bloqueada")));
        // The 9 is the length of "quedo en ", so i is where the path starts; it ends at ".
        // Error:".
        const int i = e.texto().indexOf(QStringLiteral("quedo en ")) + 9;
        const QString archivo = QDir::fromNativeSeparators(e.texto().mid(i, e.texto().indexOf(QStringLiteral(". Error:")) - i));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << archivo.toStdString();
        // The file keeps the answer exactly as received, so the customs numbers in it are not lost
        // when the database refuses them.
        EXPECT_EQ(f.readAll(), cuerpo);
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    }
    // The same header as after an unreadable answer: no number, change code "A" and still pending.
    EXPECT_EQ(cabezal(k.mic), QStringLiteral("|0001||0|A|1|0"));
    EXPECT_EQ(errores(k.mic), QString());
    EXPECT_EQ(crts(k.mic), QStringLiteral("0:A,0:A"));
    EXPECT_EQ(filas.imagen(0), IMAGEN_ERROR);
}

// The relay failing at the second of three manifests: the first keeps its answer, the others
// stay pending with nothing applied and are not sent; sending again sends only those.
TEST_P(EnvioDnaBD, FallaDelRelayAMitadDelEnvio)
{
    const int m2 = otro_mic(QStringLiteral("M-101"));
    const int m3 = otro_mic(QStringLiteral("M-102"));
    // Well under the 3000 ms that the slow case waits, so the client gives up first and the test
    // stays short.
    soap->espera_inactividad_ms = 700;
    // segunda is the relay's reaction to the second request: status, body, delay in milliseconds
    // and the number of bytes after which the answer is cut, with -1 for no cut. A 503 is a
    // definite refusal. After a timeout or a cut answer customs may already have the declaration,
    // so the message must tell the user to check there.
    const struct {
        const char* caso;
        RelayPrueba::RespuestaGuion segunda;
        const char* dice;
    } casos[] = {
        {"rechaza", {503, "Servicio no disponible", 0, -1}, "se envió y no fue aceptado"},
        {"se demora", {200, "<DAERespuesta/>", 3000, -1}, "verificar en la aduana"},
        {"corta la respuesta", {200, respuesta_dae({acepto(QStringLiteral("M"), {{QStringLiteral("ManifiestoNumero"), QStringLiteral("X")}})}), 0, 40},
         "verificar en la aduana"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        grabador.limpio();
        // Puts the three manifests back to pending and unnumbered, as the previous case ended with
        // all of them accepted.
        for (int m : {k.mic, m2, m3})
            db().ejecuto(QStringLiteral("update TR600007 set tipo_reg='A', numero_dna='', estado=0, modificado=1, numerado=0 where codigo=%1").arg(m));
        const auto segunda = c.segunda;
        // The relay goes on counting requests from case to case, so positions are taken relative
        // to this value. Each case makes four requests: in the second one antes is 4 and the
        // request to fail is n = 5.
        const size_t antes = relay->pedidos().size();
        relay->guion([segunda, antes](const PedidoRelay& p, int n) {
            if (static_cast<size_t>(n) - antes == 1)
                return segunda;
            // The number given is built from the one in the request, so a mix-up between manifests
            // would show in the stored header.
            return RelayPrueba::RespuestaGuion{200,
                                               respuesta_dae({acepto(QStringLiteral("M"), {{QStringLiteral("ManifiestoNumero"),
                                                                                             QStringLiteral("DNA-") + numero_en(p)}})}),
                                               0, -1};
        });
        FilasEnMemoria filas = filas_pendientes(k.empresa);
        ASSERT_EQ(filas.cantidad(), 3);
        EnvioDna envio(filas, contexto_envio());
        EXPECT_TRUE(envio.envio(k.empresa));
        auto pedidos = relay->pedidos();
        // M-102 is not among the requests: the loop stops at the first manifest that fails in
        // transport.
        ASSERT_EQ(pedidos.size() - antes, 2u);
        EXPECT_EQ(numero_en(pedidos[antes]), QStringLiteral("M-100"));
        EXPECT_EQ(numero_en(pedidos[antes + 1]), QStringLiteral("M-101"));
        EXPECT_EQ(cabezal(k.mic).section(QLatin1Char('|'), 0, 0), QStringLiteral("DNA-M-100"));
        EXPECT_EQ(entero(QStringLiteral("select modificado from TR600007 where codigo=%1").arg(k.mic)), 0);
        for (int m : {m2, m3})
            EXPECT_EQ(cabezal(m), QStringLiteral("|||0|A|1|0"));
        const auto e = grabador.textos(TipoMensaje::Error);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_TRUE(e[0].startsWith(QStringLiteral("No se pudo enviar el MIC M-101. "))) << e[0].toStdString();
        EXPECT_TRUE(e[0].contains(QString::fromUtf8(c.dice))) << e[0].toStdString();
        EXPECT_EQ(filas.imagen(0), IMAGEN_ACEPTADO);
        // One accepted manifest is enough to print, while termino stays false because the queue
        // was not finished.
        EXPECT_TRUE(envio.puedo_imprimir());
        EXPECT_FALSE(envio.termino);

        // Sending again: only the two left.
        relay->guion([](const PedidoRelay& p, int) {
            return RelayPrueba::RespuestaGuion{200,
                                               respuesta_dae({acepto(QStringLiteral("M"), {{QStringLiteral("ManifiestoNumero"),
                                                                                             QStringLiteral("DNA-") + numero_en(p)}})}),
                                               0, -1};
        });
        FilasEnMemoria resto = filas_pendientes(k.empresa);
        ASSERT_EQ(resto.cantidad(), 2);
        EnvioDna otra(resto, contexto_envio());
        EXPECT_TRUE(otra.envio(k.empresa));
        // pedidos is a copy, so it has to be fetched again to see the two new requests.
        pedidos = relay->pedidos();
        ASSERT_EQ(pedidos.size() - antes, 4u);
        EXPECT_EQ(numero_en(pedidos[antes + 2]), QStringLiteral("M-101"));
        EXPECT_EQ(numero_en(pedidos[antes + 3]), QStringLiteral("M-102"));
        EXPECT_EQ(filas_pendientes(k.empresa).cantidad(), 0);
    }
}

// Two workstations: a manifest another one holds, or that another one sent since the list was
// filled, is not sent again.
TEST_P(EnvioDnaBD, DosEstacionesNoEnvianElMismoManifiesto)
{
    relay->guion([](const PedidoRelay&, int) { return RelayPrueba::RespuestaGuion{200, respuesta_dae({acepto(QStringLiteral("M"), {})}), 0, -1}; });
    auto otra = otra_conexion();
    {
        // The rows are read before the other connection clears the flag, so this list is out of
        // date. envio has to look at the stored flag again and not trust the row.
        FilasEnMemoria filas = filas_pendientes(k.empresa);
        otra->ejecuto(QStringLiteral("update TR600007 set modificado=0 where codigo=%1").arg(k.mic));
        EnvioDna envio(filas, contexto_envio());
        EXPECT_TRUE(envio.envio(k.empresa));
        EXPECT_TRUE(relay->pedidos().empty());
        EXPECT_EQ(filas.respuesta(0), QStringLiteral("Enviado desde otra estacion"));
        EXPECT_EQ(filas.imagen(0), IMAGEN_ERROR);
    }
    // The rest depends on advisory locks, which only PostgreSQL has.
    if (!es_postgres())
        return;
    otra->ejecuto(QStringLiteral("update TR600007 set modificado=1 where codigo=%1").arg(k.mic));
    // A session-level lock on the key from clave_reclamo_mic, held by the other connection until
    // it ends. The send has to find the key taken and go on without waiting.
    otra->ejecuto(QStringLiteral("select pg_advisory_lock(") + clave_reclamo_mic(k.mic) + QStringLiteral(")"));
    FilasEnMemoria filas = filas_pendientes(k.empresa);
    EnvioDna envio(filas, contexto_envio());
    EXPECT_TRUE(envio.envio(k.empresa));
    EXPECT_TRUE(relay->pedidos().empty());
    EXPECT_EQ(filas.respuesta(0), QStringLiteral("Enviado desde otra estacion"));
    // Being held elsewhere does not change the manifest: it stays pending, so it can be sent
    // later.
    EXPECT_EQ(entero(QStringLiteral("select modificado from TR600007 where codigo=%1").arg(k.mic)), 1);
    // Once the other workstation lets go (or dies), it goes.
    otra.reset();
    FilasEnMemoria luego = filas_pendientes(k.empresa);
    EnvioDna envio2(luego, contexto_envio());
    EXPECT_TRUE(envio2.envio(k.empresa));
    // The only request of the whole test: neither the outdated row nor the held manifest was
    // posted.
    EXPECT_EQ(relay->pedidos().size(), 1u);
}

// What stops "Enviar" before anything is built or marked.
TEST_P(EnvioDnaBD, ParadasAntesDeEnviar)
{
    // Taken before anything runs. Comparing with it later also catches a change code turned into
    // "A", the mark that building a message leaves.
    const QString sin_marcar = cabezal(k.mic);
    // Each row breaks one requirement through preparo and gives the start of the message expected.
    // The cases share the registry, the settings and the password prompt, so the end of the loop
    // must repair all of them.
    const struct {
        const char* caso;
        std::function<void()> preparo;
        bool ninguna_marcada;
        const char* mensaje;
    } casos[] = {
        {"ninguna fila marcada", [] {}, true, "No ha seleccionado Mics para Enviar"},
        {"sin espacio de nombres", [] { fijo_ajuste_maquina(VALOR_NAMESPACE_DAE, QString()); }, false,
         "Debe configurar el espacio de nombres DAE (NAMESPACE_DAE) antes de enviar a DNA: "
         "Herramientas > Configuración, página «Aduana», campo «Espacio de nombres DAE»."},
        {"sin representante", [this] { db().ejecuto(QStringLiteral("update TR600029 set nro_doc='999'")); }, false,
         "No se encontro Representante de TRANSPORTES DEL SUR & CIA"},
        {"sin certificado", [] { grabo_registro(QStringLiteral("CERT12345672"), QStringLiteral("OTRO NOMBRE")); }, false,
         "No se encontro certificado Digital del Representante.\rVerificar nº documento de representante sea igual que el configurado en la empresa."},
        {"contraseña cancelada",
         [] {
             // Passwords already given are forgotten first; otherwise a remembered one could be
             // used and the cancelled prompt would not be noticed.
             olvido_claves_certificados();
             // An empty optional stands for a cancelled prompt, which is not the same as a wrong
             // password, though both end in the same opening words.
             instalo_pido_clave_firma([](const QString&) { return std::optional<QString>(); });
         },
         false, "No se pudo usar la clave privada del certificado: "},
        {"contraseña equivocada",
         [] {
             olvido_claves_certificados();
             instalo_pido_clave_firma([](const QString&) { return std::optional<QString>(QStringLiteral("equivocada")); });
         },
         false, "No se pudo usar la clave privada del certificado: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        grabador.limpio();
        c.preparo();
        // With false as second argument the rows are listed but left unmarked, which is what the
        // first case needs.
        FilasEnMemoria filas = filas_pendientes(k.empresa, !c.ninguna_marcada);
        EnvioDna envio(filas, contexto_envio());
        // False here, unlike a failure during the send, which gives true: nothing was started.
        EXPECT_FALSE(envio.envio(k.empresa));
        const auto e = grabador.textos(TipoMensaje::Error);
        ASSERT_EQ(e.size(), 1u);
        // Only the start is compared, as the two password cases end in a colon with the reason
        // after it.
        EXPECT_TRUE(e[0].startsWith(QString::fromUtf8(c.mensaje))) << e[0].toStdString();
        EXPECT_TRUE(relay->pedidos().empty());
        EXPECT_EQ(cabezal(k.mic), sin_marcar);
        // Back as it was.
        fijo_ajuste_maquina(VALOR_NAMESPACE_DAE, QStringLiteral("urn:aduana:prueba/LUCIA/DAE"));
        db().ejecuto(QStringLiteral("update TR600029 set nro_doc='12345672'"));
        grabo_registro(QStringLiteral("CERT12345672"), QStringLiteral("DECLARANTE DE PRUEBA"));
        instalo_pido_clave_firma([](const QString&) { return std::optional<QString>(kClavePfx); });
    }
}

// The checks before sending: each failure is written to errores.log in queue order, only for the
// manifests that failed, and nothing is sent.
TEST_P(EnvioDnaBD, ValidacionesYErroresLog)
{
    const int m2 = otro_mic(QStringLiteral("M-101"));
    // Stores a driver without a document type or number through the global gl_chofer and returns
    // its new key.
    const int chofer_sin_doc = [] {
        chofer& c = *gl_chofer;
        c.inicializo();
        c.nombre = QStringLiteral("SIN DOC");
        c.tipo_doc = 0;
        c.pais = 858;
        c.salvo();
        return c.Codigo;
    }();
    // Gives M-101 the driver without a document and no departure city, on top of the truck problem
    // that both manifests share.
    db().ejecuto(QStringLiteral("update TR600007 set chofer=%1, ciudad_salida=0 where codigo=%2").arg(chofer_sin_doc).arg(m2));
    // No where clause: the capacity changes for every truck, so both manifests fail on it.
    db().ejecuto(QStringLiteral("update TR600005 set cap_carga=150"));
    QString abierto;
    FilasEnMemoria filas = filas_pendientes(k.empresa);
    ASSERT_EQ(filas.cantidad(), 2);
    EnvioDna envio(filas, contexto_envio());
    // Replaces the step that opens the log, so the test gets the path instead of launching a
    // viewer. abierto is declared before envio because the lambda refers to it.
    envio.abro_archivo = [&abierto](const QString& a) { abierto = a; };
    EXPECT_FALSE(envio.envio(k.empresa));
    EXPECT_TRUE(relay->pedidos().empty());
    EXPECT_EQ(abierto, QDir(carpeta.path()).filePath(QStringLiteral("errores.log")));
    QFile f(abierto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    const QString raya(36, QLatin1Char('-'));
    // Each manifest has its caption, a rule of 36 dashes, one line per failure and a blank line.
    // M-100 shows only the truck, while M-101 adds two lines for the driver and one for the city,
    // so failures do not spill from one block into the next.
    EXPECT_EQ(log, QStringLiteral("MIC: - M-100\n") + raya + QStringLiteral("\nCamion: STP 1234. Capacidad de arrastre invalida\n\n"
                                                                           "MIC: - M-101\n") + raya
                       + QStringLiteral("\nCamion: STP 1234. Capacidad de arrastre invalida\nChofer: SIN DOC. Tipo de Documento Invalido\n"
                                        "Chofer: SIN DOC. Numero de Documento Invalido\nCiudad Salida, código incorrecto.\n\n"));
    // An authorization manifest does not need the cities' codes.
    db().ejecuto(QStringLiteral("update TR600005 set cap_carga=0"));
    // mic_aut is set while both city codes are 0 and the driver is valid again, so the missing
    // cities are the one thing that could still be refused.
    db().ejecuto(QStringLiteral("update TR600007 set chofer=%1, ciudad_salida=0, ciudad_entrada=0, mic_aut=1 where codigo in (%2,%3)")
                     .arg(k.chofer).arg(k.mic).arg(m2));
    // valido_mics works on the global queue, which envio normally fills from the marked rows;
    // called alone, it needs the queue filled by hand.
    gl_mics_a_enviar->inicializar();
    for (int m : {k.mic, m2})
        gl_mics_a_enviar->add().codigo = m;
    EXPECT_TRUE(envio.valido_mics());

    // A carried CRT whose freight split is still missing (an import made it) is not declared.
    gl_crt->marco_falta_desglose(k.crt2, true);
    // The queue is started afresh, so index 0 below is this manifest and its list holds only this
    // check's messages.
    gl_mics_a_enviar->inicializar();
    gl_mics_a_enviar->add().codigo = k.mic;
    EXPECT_FALSE(envio.valido_mics());
    // The whole list is compared: the missing split of UY002 is the only complaint about the
    // manifest.
    EXPECT_EQ(gl_mics_a_enviar->Get_Item(0)->l, QStringList{texto_falta_desglose(QStringLiteral("UY002"))});
}

// The row of a manifest through several answers, and the details kept per manifest.
TEST(FilasEnvioDna, ImagenSegunLaAnterior)
{
    // The first answer sets the row's image. Accepted and error, in either order, combine into a
    // warning, which a later error does not change; an error followed by a warning stays an error.
    // The text is replaced only by a first answer or by an acceptance after an error.
    const struct {
        int antes;
        int tipo;
        int despues;
        bool cambia_texto;
    } casos[] = {
        {IMAGEN_SIN_RESPUESTA, IMAGEN_ACEPTADO, IMAGEN_ACEPTADO, true},
        {IMAGEN_SIN_RESPUESTA, IMAGEN_ERROR, IMAGEN_ERROR, true},
        {IMAGEN_ACEPTADO, IMAGEN_ERROR, IMAGEN_AVISO, false},
        {IMAGEN_ERROR, IMAGEN_ACEPTADO, IMAGEN_AVISO, true},
        {IMAGEN_ACEPTADO, IMAGEN_ACEPTADO, IMAGEN_ACEPTADO, false},
        {IMAGEN_AVISO, IMAGEN_ERROR, IMAGEN_AVISO, false},
        {IMAGEN_ERROR, IMAGEN_AVISO, IMAGEN_ERROR, false},
    };
    for (const auto& c : casos) {
        FilasEnMemoria f;
        // The fifth text is the answer column, followed by the key, the mark and the image the row
        // starts with.
        f.filas.push_back({{QStringLiteral("M-1"), {}, {}, {}, QStringLiteral("antes")}, 1, true, c.antes});
        ResultadosEnvioDna e(f);
        e.actualizo_item_respuesta(0, QStringLiteral("nuevo"), QStringLiteral("detalle"), c.tipo);
        EXPECT_EQ(f.imagen(0), c.despues) << c.antes << " " << c.tipo;
        EXPECT_EQ(f.respuesta(0), c.cambia_texto ? QStringLiteral("nuevo") : QStringLiteral("antes")) << c.antes << " " << c.tipo;
        ASSERT_EQ(e.Detalles_resp.Count(), 1);
        // The detail keeps the two texts joined by a space and the type of this answer, not the
        // combined image of the row. After accepted and then error, the row shows a warning but
        // the detail still says error.
        EXPECT_EQ(e.Detalles_resp.get_item(0)->respuestas.at(0), std::make_pair(QStringLiteral("nuevo detalle"), c.tipo));
    }
    // Without a row nothing is recorded; the last of two rows with one caption is the one found.
    FilasEnMemoria f;
    f.filas.push_back({{QStringLiteral("M-1")}, 1, true, 0});
    f.filas.push_back({{QStringLiteral("M-1")}, 2, true, 0});
    ResultadosEnvioDna e(f);
    // Row -1 is what busco_item_mic gives for a caption it does not find, so its result can be
    // passed on without a check.
    e.actualizo_item_respuesta(-1, QStringLiteral("x"), QString(), IMAGEN_ACEPTADO);
    EXPECT_EQ(e.Detalles_resp.Count(), 0);
    EXPECT_EQ(e.busco_item_mic(QStringLiteral("M-1")), 1);
    EXPECT_EQ(e.busco_item_mic(QStringLiteral("M-9")), -1);
    TDetalles d;
    // Details are grouped by the first argument: "a" and "c" share key 4 although "b" came between
    // them, and a key without details gives null.
    d.agrego_detalle(4, 3, QStringLiteral("a"));
    d.agrego_detalle(5, 2, QStringLiteral("b"));
    d.agrego_detalle(4, 5, QStringLiteral("c"));
    ASSERT_NE(d.get_id(4), nullptr);
    EXPECT_EQ(d.get_id(4)->respuestas.size(), 2u);
    EXPECT_EQ(d.get_id(6), nullptr);
}

// "Imprimir": one voucher page per accepted manifest, printed once each.
TEST_P(EnvioDnaBD, ImprimoLosAceptados)
{
    const int m2 = otro_mic(QStringLiteral("M-101"));
    std::vector<QString> impresos;
    // Replaces the page service with one that only notes the file name, so nothing is printed; the
    // previous service is kept to be put back.
    const ServicioPaginas antes = instalo_servicio_paginas({{}, [&impresos](const QString& a) {
                                                                impresos.push_back(a);
                                                                return 0;
                                                            }});
    FilasEnMemoria filas;
    // M-100 is there twice as accepted and must give one page. The second manifest has a row in
    // error and then an accepted one: the first is passed over and must not keep the second from
    // printing. Four rows, two vouchers.
    filas.filas.push_back({{QStringLiteral("M-100")}, k.mic, true, IMAGEN_ACEPTADO});
    filas.filas.push_back({{QStringLiteral("M-100")}, k.mic, true, IMAGEN_ACEPTADO});
    filas.filas.push_back({{QStringLiteral("X")}, m2, true, IMAGEN_ERROR});
    filas.filas.push_back({{QStringLiteral("M-101")}, m2, true, IMAGEN_ACEPTADO});
    EnvioDna envio(filas, contexto_envio());
    EXPECT_EQ(envio.imprimo(), 2);
    // Put back before the ASSERT lines, which leave the function when they fail; the installed
    // lambda refers to the local impresos.
    instalo_servicio_paginas(antes);
    ASSERT_EQ(impresos.size(), 2u);
    // Each voucher gets a numbered file of its own, so printing the second does not overwrite the
    // first.
    EXPECT_EQ(impresos[0], QDir(carpeta.path()).filePath(QStringLiteral("rep0.html")));
    EXPECT_EQ(impresos[1], QDir(carpeta.path()).filePath(QStringLiteral("rep1.html")));
    EXPECT_TRUE(QFile::exists(impresos[1]));
}

}  // namespace

namespace {

// A ballast manifest marked for the web officialization is posted once its numbering is
// committed; a rejected answer posts nothing.
TEST_P(EnvioDnaBD, LastreNumeradoSeOficializaDespuesDeGuardar)
{
    const int lastre = otro_mic(QStringLiteral("L-1"));
    db().ejecuto(QStringLiteral("update TR600007 set oficializaweb=1 where codigo=%1").arg(lastre));
    // Takes the sample manifest off the pending list, so the ballast one is the only row and n
    // counts its sends.
    db().ejecuto(QStringLiteral("update TR600007 set modificado=0 where codigo=%1").arg(k.mic));
    relay->guion([](const PedidoRelay&, int n) {
        // The first request gets a rejection without Referencias. It leaves the manifest pending,
        // which is why the second round of the loop finds it again without a reset.
        if (n == 0)
            return RelayPrueba::RespuestaGuion{200,
                                               respuesta_dae({RegistroPrueba{QStringLiteral("S"), QStringLiteral("I010"),
                                                                             QStringLiteral("Declarante No habilitado"), QString(), {},
                                                                             RegistroPrueba::Ninguno}}),
                                               0, -1};
        return RelayPrueba::RespuestaGuion{
            200, respuesta_dae({acepto(QStringLiteral("M"), {{QStringLiteral("ManifiestoNumero"), QStringLiteral("2024LAS1")}})}), 0, -1};
    });
    for (int vez = 0; vez < 2; ++vez) {
        FilasEnMemoria filas = filas_pendientes(k.empresa);
        ASSERT_EQ(filas.cantidad(), 1) << vez;
        EnvioDna envio(filas, contexto_envio());
        EXPECT_TRUE(envio.envio(k.empresa));
        std::lock_guard<std::mutex> l(mutex);
        // The posts match the round: 0 after the rejected send and 1 after the accepted one.
        EXPECT_EQ(oficializaciones.size(), static_cast<size_t>(vez)) << vez;
    }
    // The lock taken inside the loop ended with each round; a std::mutex cannot be locked twice by
    // the same thread.
    std::lock_guard<std::mutex> l(mutex);
    ASSERT_EQ(oficializaciones.size(), 1u);
    // The post carries the number customs has just given, so it can only have been made after the
    // answer was read.
    EXPECT_NE(oficializaciones[0].find("2024LAS1"), std::string::npos);
    EXPECT_EQ(texto(QStringLiteral("select numero_dna from TR600007 where codigo=%1").arg(lastre)), QStringLiteral("2024LAS1"));
}

// Unnamed namespaces of one source file are the same namespace, so this covers the tests of both
// blocks. Without it GoogleTest would not run the TEST_P bodies.
INSTANCIO_MOTORES(EnvioDnaBD);

}  // namespace
