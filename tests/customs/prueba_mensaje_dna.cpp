// The customs declaration of a manifest, compared whole, line by line, with the text the
// declaration must have; the variants of the header and the records; the marking of a manifest
// customs never numbered; hostile values read back by two XML parsers; the refusals.

#include "base_dae.h"

#include "xml/funciones_xml.h"
#include "app/contextos.h"
#include "customs/mensaje_dna.h"
#include "customs/valores_dae.h"
#include "crt/te_crt.h"
#include "base/fechas.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "support/espera_prueba.h"
#include "support/utiles_prueba.h"

#include <QDomDocument>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace dravolt::pruebas {
namespace {

// Builds one element as a whole message line. An empty value still gives an opening and a closing
// tag, so e("Observacion") is <Observacion></Observacion>, never the self-closing form. The value
// goes in as it stands: callers that expect markup characters must write the entities themselves,
// as "ANA &lt;GOMEZ&gt;" in the header.
QString e(const char* nombre, const QString& valor = QString())
{
    const QString n = QString::fromUtf8(nombre);
    return QLatin1Char('<') + n + QLatin1Char('>') + valor + QLatin1String("</") + n + QLatin1Char('>');
}

// A number text right-aligned with blanks in a field of w characters.
QString der(const char* numero, int w)
{
    // der("28.0", 8) gives four blanks and then 28.0. A text longer than w comes back whole, since
    // rightJustified does not cut unless asked, so a wrong width shows up in the comparison and
    // not as lost digits.
    return QString::fromUtf8(numero).rightJustified(w, QLatin1Char(' '));
}

const QStringList kInicio = {
    QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"),
    QStringLiteral("<DAE xmlns=\"https://aduanas.example/LUCIA/DAE\">"),
    e("TipoDocumento", "3"),
    e("IdDocumento", "12345672"),
    e("FechaHoraDocumentoElectronico", "2024-03-15T10:20:30"),
    e("CodigoIntercambio", "WS_MANIFIESTO"),
    QStringLiteral("<Objeto>"),
    QStringLiteral("<Manifiestos>"),
};

QStringList cabezal()
{
    return {
        QStringLiteral("<Manifiesto>"),
        e("TransporteTipo", "1"),
        e("ManifiestoTipo", "1"),
        e("ManifiestoNumero"),
        e("Recinto", "0001"),
        e("FechaArribo", "20240315"),
        e("RegistroTipo", "M"),
        e("AgenteTransportistaTipoDocumento", "2"),
        e("AgenteTransportistaDocumento", "210000000019"),
        e("LugarPartidaCodigo"),
        e("LugarDestinoCodigo"),
        e("UltimoPuerto"),
        e("MedioTransporteMatricula"),
        e("MedioTransporteNacionalidad"),
        e("Observacion"),
        e("MedioTransporteNombre"),
        e("OperacionTipo"),
        e("ManifiestoOriginalNumero", "M-100"),
        e("AgenteTransportistaNombre", "TRANSPORTES DEL SUR &amp; CIA"),
        e("AgenteTransportistaPais", "858"),
        e("AgenteTransportistaDireccion", "RUTA 1 KM 20"),
        e("LugarPartida", "MONTEVIDEO"),
        e("LugarDestino", "BUENOS AIRES"),
        e("AduanaIngresoCodigo", "005"),
        e("AduanaSalidaCodigo"),
        e("FechaPasajeFrontera", "2024-03-14"),
        e("TractoraMatricula", "STP 1234"),
        e("RemolqueMatricula"),
        e("SemiRemolqueMatricula", "STR 5678"),
        e("TransportistaEfectivo", "PROPIETARIO UNO"),
        e("AgenteTransportistaRepresentanteTipoDoc", "3"),
        e("AgenteTransportistaRepresentanteDoc", "12345672"),
        e("PaisOrigenCodigo", "858"),
        e("PaisDestinoCodigo", "032"),
        e("TransportistaEfectivoRepresentanteTipoDoc"),
        e("TransportistaEfectivoRepresentanteDoc"),
        e("TransportistaEfectivoTipoDocumento", "2"),
        e("TransportistaEfectivoDocumento", "211111111111"),
        e("RemolqueDuenoTipoDocumento"),
        e("RemolqueDuenoDocumento"),
        e("Lastre", "N"),
        e("ConductorNombre", "JUAN PEREZ"),
        e("ConductorTipoDocumento", "3"),
        e("ConductorDocumento", "1234567-2"),
        e("FechaLlegadaPrevista", "2024-03-16"),
        e("PlazoOrigenDestino", "2"),
        e("RutaDescripcion", "RUTA 1 RUTA 2"),
        e("CiudadPartidaCodigo", "UYMVD"),
        e("CiudadSalidaCodigo", "UYFZB"),
        e("CiudadEntradaCodigo", "ARPUZ"),
        e("AduanaEntradaCodigo", "002"),
        e("LugarOperativoEntradaCodigo", "00101"),
        e("CiudadDestinoCodigo", "ARBUE"),
        e("AduanaDestinoCodigo", "001"),
        e("LugarOperativoDestinoCodigo", "00102"),
        e("PaisTrasbordoCodigo"),
        e("CiudadTrasbordoCodigo"),
        e("AduanaTrasbordoCodigo"),
        e("LugarOperativoTrasbordoCodigo"),
        e("TransitoAduanero", "S"),
        e("AgenteTransportistaRepresentanteDocExtranjero"),
        e("TransportistaEfectivoRepresentanteDocExtranjero"),
        e("MedioTransporteCapacidadArrastre", der("28.0", 8)),
        e("MedioTransporteAnoFabricacion", "2015"),
        e("MicCelularSMS"),
        e("ConductorNombre2", "ANA &lt;GOMEZ&gt;"),
        e("ConductorTipoDocumento2", "6"),
        e("ConductorDocumento2", "DNI99"),
        e("CantidadPasajeros", "3"),
    };
}

// The waybill of a CRT of the sample data; `lineas` are its Linea blocks.
QStringList conocimiento(const char* secuencial, const char* numero, const char* registro, const char* destino,
                         const char* peligrosa, const char* flete, const char* seguro, const char* fraccionado,
                         const QStringList& lineas, const QStringList& imagen)
{
    // Only what differs between the two sample waybills is a parameter. The parties are fixed here
    // because both CRTs name the same customers, which is also why a changed sender must appear
    // twice in one message.
    QStringList r = {
        QStringLiteral("<Conocimiento>"),
        e("ConocimientoNumeroSecuencial", secuencial),
        e("ConocimientoOriginalNumero", numero),
        e("PuertoEmbarque"),
        e("RegistroTipo", registro),
        e("OperacionTipo"),
        e("ConocimientoTipo"),
        e("ConocimientoMasterNumero"),
        e("PuertoDescarga"),
        e("ConsignatarioTipoDocumento", "2"),
        e("ConsignatarioDocumento", "210000000030"),
        e("ConsignatarioNombre"),
        e("EndosoLugar"),
        e("MercaderiaDestino"),
        e("RemitenteTipoDocumento"),
        e("RemitenteDocumento"),
        e("RemitenteNombre", "REMITENTE ARGENTINO SRL"),
        e("RemitenteDireccion", "AV. SIEMPRE VIVA 742"),
        e("DestinatarioTipoDocumento", "3"),
        e("DestinatarioDocumento", "45678901"),
        e("DestinatarioNombre", "DESTINATARIO"),
        e("DestinatarioDireccion", "18 DE JULIO 1000"),
        e("MercaderiaDestinoFinal", destino),
        e("MercaderiaPeligrosa", peligrosa),
        e("FleteMonto", der(flete, 15)),
        e("SeguroMonto", der(seguro, 15)),
        e("Consolidado", "S"),
        e("Fraccionado", fraccionado),
        QStringLiteral("<Lineas>"),
    };
    // The Lineas and Imagenes tags are written even around an empty list; the second sample
    // waybill has no images and still expects the empty pair.
    r << lineas << QStringLiteral("</Lineas>") << QStringLiteral("<Imagenes>") << imagen << QStringLiteral("</Imagenes>")
      << QStringLiteral("</Conocimiento>");
    return r;
}

// One Linea block. The widths are part of the format: weight and packages take 17 characters and
// the declared value 16, so "100.000" is preceded by ten blanks and "1000.00" by nine. The
// decimals come from the caller's text, as nothing here formats numbers.
QStringList linea(const char* numero, const char* registro, const char* peso, const char* bulto, const char* bultos,
                  const char* descripcion, const char* valor, const char* moneda, const QStringList& contenedores)
{
    QStringList r = {
        QStringLiteral("<Linea>"),
        e("LineaNumero", numero),
        e("RegistroTipo", registro),
        e("PesoBruto", der(peso, 17)),
        e("BultoTipo", bulto),
        e("BultoCantidad", der(bultos, 17)),
        e("Marcas"),
        e("MercaderiaDescripcion", descripcion),
        e("DepositoFinalCodigo"),
        e("MercaderiaPeligrosaCodigo"),
        e("OperacionTipo"),
        e("ActaTexto"),
        e("ValorDeclaradoImporte", der(valor, 16)),
        e("ValorDeclaradoMoneda", moneda),
        QStringLiteral("<ContenedoresLinea>"),
    };
    // A line without containers keeps its empty ContenedoresLinea pair, as the lines of MERCADERIA
    // 2 and 3 show.
    r << contenedores << QStringLiteral("</ContenedoresLinea>") << QStringLiteral("</Linea>");
    return r;
}

// Two waybills with three lines in all: UY001 with two lines, a container and an image, UY002 with
// one line and neither. The database checks count on these totals, two CRT rows and three line
// rows.
QStringList conocimientos_muestra()
{
    // The container holds 5 of the 10 packages of the first line. The quantity has the same 17
    // characters and three decimals as the packages of a line.
    const QStringList cont_linea = {QStringLiteral("<ContenedorLinea>"), e("ContenedorNumero", "ABCU1234567"),
                                    e("RegistroTipo", "A"), e("CantidadBultos", der("5.000", 17)),
                                    QStringLiteral("</ContenedorLinea>")};
    const QStringList imagen = {QStringLiteral("<Imagen>"), e("ImagenNumeroSecuencial", "1"), e("ImagenNumero", "3"),
                                e("RegistroTipo", "A"), QStringLiteral("</Imagen>")};
    QStringList r;
    r << conocimiento("001", "UY001", "A", "BUENOS AIRES", "N", "1234.50", "10.25", "N",
                      linea("001", "A", "100.000", "BUL", "10.000", "MERCADERIA 1", "1000.00", "002", cont_linea)
                          + linea("002", "A", "50.000", "CAJ", "5.000", "MERCADERIA 2", "500.13", "002", {}),
                      imagen);
    // A freight or insurance of zero is written as a padded "0.00", not as an empty element. This
    // waybill is dangerous goods and goes in part, the opposite of the first on both flags.
    r << conocimiento("002", "UY002", "A", "MONTEVIDEO", "S", "0.00", "0.00", "S",
                      linea("001", "A", "40.000", "PAL", "4.000", "MERCADERIA 3", "400.00", "001", {}), {});
    return r;
}

// The seals stored as "AB-123" and "nc" are expected here as "123" and "NC", the form they take on
// the sample day. FechasDeCorte replaces both lines for the earlier days, finding them by this
// exact text.
QStringList contenedores_muestra()
{
    return {
        QStringLiteral("<Contenedor>"),
        e("ContenedorNumero", "ABCU1234567"),
        e("RegistroTipo", "A"),
        e("Calificador", "CN"),
        e("TamanoCodigo", "22G1"),
        e("CompletoCodigo", "5"),
        e("PesoBruto", der("1000.000", 17)),
        e("Precinto1", "123"),
        e("Precinto2", "NC"),
        e("Precinto3"), e("Precinto4"), e("Precinto5"), e("Precinto6"), e("Precinto7"), e("Precinto8"),
        e("Precinto9"),
        e("DepositoDestinoCodigo"),
        e("ManifiestoDestinoNumero"),
        e("ManifiestoDestinoFechaSalida", "0"),
        e("OperacionTipo"),
        e("Observacion"),
        QStringLiteral("</Contenedor>"),
    };
}

// The seals of the manifest itself, apart from the Precinto1 to Precinto9 elements inside a
// container. They drop out of the message when the manifest is numbered, whereas the containers
// stay unless it is also cancelled.
QStringList precintos_muestra()
{
    return {QStringLiteral("<Precinto>"), e("PrecintoNumero", "P-1"), e("RegistroTipo", "A"), QStringLiteral("</Precinto>"),
            QStringLiteral("<Precinto>"), e("PrecintoNumero", "P-2"), e("RegistroTipo", "A"), QStringLiteral("</Precinto>")};
}

// The first country has no customs office or operative place of entry and the last has none of
// exit; those elements are sent empty. The second record carries "B", so each country's own change
// code is passed on and not the manifest's.
QStringList paises_muestra()
{
    return {
        QStringLiteral("<PaisDePaso>"), e("PaisDePasoNumeroSecuencial", "1"), e("PaisDePasoCodigo", "858"),
        e("CiudadEntradaCodigo", "UYMVD"), e("AduanaDeEntradaCodigo"), e("LugarOperativoEntradaCodigo"),
        e("CiudadSalidaCodigo", "UYFZB"), e("AduanaSalidaCodigo", "002"), e("LugarOperativoSalidaCodigo", "00102"),
        e("RegistroTipo", "A"), QStringLiteral("</PaisDePaso>"),
        QStringLiteral("<PaisDePaso>"), e("PaisDePasoNumeroSecuencial", "2"), e("PaisDePasoCodigo", "032"),
        e("CiudadEntradaCodigo", "ARPUZ"), e("AduanaDeEntradaCodigo", "001"), e("LugarOperativoEntradaCodigo", "00101"),
        e("CiudadSalidaCodigo", "ARBUE"), e("AduanaSalidaCodigo"), e("LugarOperativoSalidaCodigo"),
        e("RegistroTipo", "B"), QStringLiteral("</PaisDePaso>"),
    };
}

// This block is a single item of the message list with its line breaks inside, so comparo() counts
// it as one line and a difference anywhere in it is reported for the whole block. It has no break
// at the end, as the items carry none.
const QString kOperadores = QStringLiteral(
    "<OperadoresAutorizados>\r\n<OperadorAutorizado>\r\n<OperadorPais>AR</OperadorPais>\r\n"
    "<OperadorEmpresa>30-12345678-9</OperadorEmpresa>\r\n<OperadorRol>EXP</OperadorRol>\r\n"
    "</OperadorAutorizado>\r\n</OperadoresAutorizados>");

// The whole expected message from its parts.
struct Esperado {
    QStringList inicio = kInicio;
    // The function needs its full name because inside the struct the member called cabezal hides
    // it.
    QStringList cabezal = dravolt::pruebas::cabezal();
    QStringList conocimientos = conocimientos_muestra();
    QStringList contenedores = contenedores_muestra();
    QStringList precintos = precintos_muestra();
    QStringList paises = paises_muestra();
    bool operadores = true;

    // The header line of that element takes the value (the element must be there).
    void valor(const char* elemento, const QString& v)
    {
        // The closing bracket is part of the prefix so that only the exact element matches:
        // "<ConductorNombre>" does not take the line of ConductorNombre2.
        const QString abre = QLatin1Char('<') + QString::fromUtf8(elemento) + QLatin1Char('>');
        // Only the opening lines and the header are searched, and the first match wins.
        // CiudadEntradaCodigo also occurs in the countries of passage, but those lists are not
        // touched; a variant changes them directly.
        for (QStringList* lista : {&inicio, &cabezal})
            for (QString& l : *lista)
                if (l.startsWith(abre)) {
                    // The value is written unescaped, so it must be given as it stands in the
                    // message, entities and padding included.
                    l = e(elemento, v);
                    return;
                }
        ADD_FAILURE() << "no hay " << elemento;
    }
    // Removes the whole lines from the header, for elements the message must not contain at all.
    // An element that must be there without a value is set through valor() with an empty text
    // instead.
    void quito(std::initializer_list<const char*> elementos)
    {
        for (const char* el : elementos) {
            // This local name hides the member list inicio; here it is the opening tag looked for,
            // and only the header is searched.
            const QString inicio = QLatin1Char('<') + QString::fromUtf8(el) + QLatin1Char('>');
            const auto antes = cabezal.size();
            cabezal.erase(std::remove_if(cabezal.begin(), cabezal.end(),
                                         [&](const QString& l) { return l.startsWith(inicio); }),
                          cabezal.end());
            // Exactly one line must go for each name. A misspelt or already removed element
            // therefore fails here, under its own name, and not later as a puzzling difference in
            // the message.
            EXPECT_EQ(cabezal.size(), antes - 1) << el;
        }
    }

    // Puts the parts together in the order of the message. The tags around the waybills,
    // containers, seals and countries are written here and not in the parts, so clearing a list
    // leaves its empty pair of tags, which is what the message must show.
    QStringList todo() const
    {
        QStringList r = inicio;
        r << cabezal << QStringLiteral("<Conocimientos>") << conocimientos << QStringLiteral("</Conocimientos>")
          << QStringLiteral("<Contenedores>") << contenedores << QStringLiteral("</Contenedores>")
          << QStringLiteral("<Precintos>") << precintos << QStringLiteral("</Precintos>")
          << QStringLiteral("<PaisesDePaso>") << paises << QStringLiteral("</PaisesDePaso>");
        if (operadores)
            r << kOperadores;
        r << QStringLiteral("</Manifiesto>") << QStringLiteral("</Manifiestos>") << QStringLiteral("</Objeto>")
          << QStringLiteral("</DAE>");
        return r;
    }
};

// Line by line, so a difference names its line.
void comparo(const QStringList& obtenido, const QStringList& esperado)
{
    // The longer of the two sizes is walked so that missing or extra lines at the end also count:
    // "(falta)" stands for a line the message lacks and "(sobra)" for one it has beyond the
    // expected text.
    const auto n = std::max(obtenido.size(), esperado.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString o = i < obtenido.size() ? obtenido[i] : QStringLiteral("(falta)");
        const QString x = i < esperado.size() ? esperado[i] : QStringLiteral("(sobra)");
        // Only the first difference is reported. One line too many shifts all that follow, and the
        // rest would be noise.
        if (o != x) {
            ADD_FAILURE() << "linea " << i + 1 << "\n  obtenida: " << o.toStdString() << "\n  esperada: " << x.toStdString();
            return;
        }
    }
}

// The message parsed by QtXml with namespaces; false with the reason when it does not parse.
bool parseo_qt(const QString& texto, QDomDocument& d, QString& error)
{
    // The second argument turns namespace processing on; without it localName() and namespaceURI()
    // would be null in the parsed document.
    return d.setContent(texto, true, &error);
}

// libxml2's reader (xmllint) on the message bytes, without network: the text of an element
// found by local name, or the parser's complaint.
QString xmllint(const QString& texto, const QString& xpath, bool& bien)
{
    QProcess p;
    // The last argument, "-", makes xmllint read the document from its standard input, so no
    // temporary file is needed. The program has to be installed and on the path where the tests
    // run.
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--xpath"), xpath, QStringLiteral("-")});
    p.write(texto.toUtf8());
    // Closing the channel gives xmllint its end of input; without it the program would go on
    // waiting for more of the document until the time limit.
    p.closeWriteChannel();
    p.waitForFinished(kLimiteEspera);
    // The exit code means something only when the process ended by itself, so both are asked. The
    // caller then gets the XPath result from standard output, or the complaint from standard error
    // to put in the failure.
    bien = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return bien ? QString::fromUtf8(p.readAllStandardOutput()) : QString::fromUtf8(p.readAllStandardError());
}

// The text of the first element of that local name, in document order.
QString texto_elemento(const QDomNode& nodo, const QString& nombre)
{
    // Goes down into each child before moving on to the next sibling, which gives document order.
    // For a name that occurs several times, such as ContenedorNumero, the answer is thus the one
    // nearest the start of the message.
    for (QDomElement h = nodo.firstChildElement(); !h.isNull(); h = h.nextSiblingElement()) {
        if (h.localName() == nombre || h.tagName() == nombre)
            return h.text();
        const QString dentro = texto_elemento(h, nombre);
        // A null text, and not merely an empty one, means that nothing was found in this branch
        // and the search goes on.
        if (!dentro.isNull())
            return dentro;
    }
    return QString();
}

// Both parsers accept the message.
void parsea(const QStringList& l)
{
    const QString texto = dae_texto_mensaje(l);
    QDomDocument d;
    QString error;
    EXPECT_TRUE(parseo_qt(texto, d, error)) << error.toStdString();
    bool bien = false;
    // Counting the elements works on any well-formed document, so a failure here comes from the
    // parsing and not from the expression.
    const QString r = xmllint(texto, QStringLiteral("count(//*)"), bien);
    EXPECT_TRUE(bien) << r.toStdString();
}

// The fixture brings the sample data, the engine under test and the helpers mensaje(), texto() and
// entero(). It takes a parameter, so the TEST_P cases below run once for each engine listed by
// INSTANCIO_MOTORES at the end.
class MensajeDna : public PruebaDae {};

TEST_P(MensajeDna, ManifiestoSinNumerarSeEnviaComoAltaYSeGuardaMarcado)
{
    const Claves k = datos();
    const QStringList l = mensaje(k.mic, k.empresa);
    // The header still carries "M", the code the manifest had when it was read, while the row
    // checked below ends with "A". The marking therefore does not show in the header of the
    // message that causes it.
    comparo(l, Esperado().todo());
    parsea(l);

    // The stored manifest was marked new: "A" on itself, its CRTs and lines, no customs numbers.
    EXPECT_EQ(texto(QStringLiteral("select tipo_reg from TR600007 where codigo=%1").arg(k.mic)), QStringLiteral("A"));
    // The waybills were sent as 001 and 002, yet their stored customs number stays 0: the sequence
    // numbers belong to the message and are not written back.
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600008 where codigo=%1 and operacion='A' and numero_dna=0")
                         .arg(k.mic)),
              2);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600009 where codigo=%1 and operacion='A'").arg(k.mic)), 3);
    // Building the message leaves the global manifest and company loaded with the ones it was
    // asked for.
    EXPECT_EQ(gl_mic->id(), k.mic);
    EXPECT_EQ(gl_empresa->codigo, k.empresa);
    EXPECT_TRUE(grabador.mensajes.empty());
}

// Both waybills name the same customers, read once per message: a customer changed after one
// message shows in both waybills of the next.
TEST_P(MensajeDna, ClienteCambiadoEntreMensajesSeLeeDeNuevo)
{
    const Claves k = datos();
    const QString antes = e("RemitenteNombre", "REMITENTE ARGENTINO SRL");
    const QString despues = e("RemitenteNombre", "REMITENTE NUEVO SRL");
    // The count is two because each waybill writes its sender. This first message also matters as
    // preparation: it makes the message read the customer once before the change, so an old copy
    // kept for the next message would be noticed.
    EXPECT_EQ(mensaje(k.mic, k.empresa).count(antes), 2);
    gl_clientes->cargo_por_id(k.remitente, false);
    gl_clientes->Nombre = QStringLiteral("REMITENTE NUEVO SRL");
    gl_clientes->salvo(false);
    const QStringList l = mensaje(k.mic, k.empresa);
    EXPECT_EQ(l.count(antes), 0);
    EXPECT_EQ(l.count(despues), 2);
}

// A variant of the sample manifest: what changes in the data and in the expected message.
struct Variante {
    const char* nombre;
    // It also receives the keys of the sample rows, for variants that change a trailer, the
    // company, an owner or a truck. Those are loaded, changed and saved within the function
    // itself; only the manifest is saved by the loop.
    std::function<void(PruebaDae::Claves&, mic&)> cambio;      // on gl_mic before it is saved again
    std::function<void(Esperado&)> esperado;
    // Handed to seteo_numerado() after the save, and it also decides the stored change code to
    // expect: a numbered manifest keeps its own, another one ends with "A".
    bool numerado = false;
};

TEST_P(MensajeDna, VariantesDelCabezalYDeLosRegistros)
{
    // Each variant starts from the sample data and the sample message and states only its
    // differences, so both functions have to be changed together. Where a section is cleared, its
    // tags must still come out empty; where quito() is used, the elements must be gone.
    const Variante variantes[] = {
        {"sin numerar con una baja guardada: se envia como alta con sus conocimientos",
         [](Claves&, mic& m) { m.tipo_reg = QStringLiteral("B"); },
         [](Esperado& x) { x.valor("RegistroTipo", QStringLiteral("B")); }},
        {"numerado con cambios: sin conocimientos ni precintos",
         [](Claves&, mic& m) {
             m.numero_dna = QStringLiteral("2024/77");
             m.tipo_reg = QStringLiteral("M");
         },
         [](Esperado& x) {
             x.valor("ManifiestoNumero", QStringLiteral("2024/77"));
             x.conocimientos.clear();
             x.precintos.clear();
         },
         true},
        {"numerado dado de baja: sin conocimientos ni contenedores",
         [](Claves&, mic& m) {
             m.numero_dna = QStringLiteral("2024/78");
             m.tipo_reg = QStringLiteral("B");
         },
         [](Esperado& x) {
             x.valor("ManifiestoNumero", QStringLiteral("2024/78"));
             x.valor("RegistroTipo", QStringLiteral("B"));
             x.conocimientos.clear();
             x.contenedores.clear();
             x.precintos.clear();
         },
         true},
        {"oficializacion: sin datos del agente, con conocimientos",
         [](Claves&, mic& m) {
             m.numero_dna = QStringLiteral("2024/79");
             m.tipo_reg = QStringLiteral("O");
             // The number 7 is sent padded to three digits as 007, and the second CRT, which has
             // no number, follows with 7 + 1 as 008.
             m.crts.get_item(0)->numero_dna = 7;
             m.crts.get_item(0)->operacion = QStringLiteral("I");
             m.crts.get_item(1)->operacion.clear();
         },
         [](Esperado& x) {
             x.valor("ManifiestoNumero", QStringLiteral("2024/79"));
             // The "O" goes to OperacionTipo, while RegistroTipo keeps the "M" of the sample
             // header. The containers stay; the seals of the manifest do not.
             x.valor("OperacionTipo", QStringLiteral("O"));
             x.quito({"AgenteTransportistaTipoDocumento", "AgenteTransportistaDocumento", "AgenteTransportistaNombre",
                      "AgenteTransportistaPais", "AgenteTransportistaDireccion", "LugarPartida", "LugarDestino"});
             // The numbered CRT keeps its number; the other one counts on from it, and the empty
             // change code of an unnumbered CRT is sent as "A".
             x.conocimientos.replace(x.conocimientos.indexOf(e("ConocimientoNumeroSecuencial", "001")),
                                     e("ConocimientoNumeroSecuencial", "007"));
             x.conocimientos.replace(x.conocimientos.indexOf(e("ConocimientoNumeroSecuencial", "002")),
                                     e("ConocimientoNumeroSecuencial", "008"));
             // indexOf finds the first "A" in the list, which is the change code of the first
             // waybill and not of its lines, since the header of a waybill comes before them. That
             // CRT has the code "I", which is sent as an empty element.
             x.conocimientos.replace(x.conocimientos.indexOf(e("RegistroTipo", "A")), e("RegistroTipo"));
             x.precintos.clear();
         },
         true},
        {"autorizacion de lastre: sin conocimientos ni documento del agente",
         [](Claves&, mic& m) {
             m.mic_aut = 1;
             m.lastre_aut = 1;
         },
         [](Esperado& x) {
             // The header shows "M" and Lastre "S". The manifest is still unnumbered, so it is
             // marked in the database all the same, and its containers and seals remain in the
             // message although the waybills do not.
             x.valor("RegistroTipo", QStringLiteral("M"));
             x.valor("Lastre", QStringLiteral("S"));
             x.quito({"AgenteTransportistaTipoDocumento", "AgenteTransportistaDocumento"});
             x.conocimientos.clear();
         }},
        {"transporte tipo 7 con semirremolque de otro dueno",
         [](Claves&, mic& m) { m.tipo_transp = 7; },
         [](Esperado& x) {
             x.valor("TransporteTipo", QStringLiteral("7"));
             x.valor("TransportistaEfectivoRepresentanteTipoDoc", QStringLiteral("3"));
             x.valor("TransportistaEfectivoRepresentanteDoc", QStringLiteral("33333333"));
             x.valor("RemolqueDuenoTipoDocumento", QStringLiteral("7"));
             x.valor("RemolqueDuenoDocumento", QStringLiteral("30-11111111-1"));
         }},
        {"acoplado, sin pasajeros extra, fechas sin fijar",
         [](Claves& k, mic& m) {
             gl_semis->cargo(k.semi);
             // With this type the same plate moves from SemiRemolqueMatricula to
             // RemolqueMatricula, and the first of the two is left empty.
             gl_semis->tipo = 1;
             gl_semis->salvo();
             m.segundoChofer = 0;
             // With no second driver and no passengers, the count sent is 1 and not 0.
             m.cantidadPasajeros = 0;
             // A null date and fecha_cero() must give the same text, 1899-12-30. The manifest date
             // set below takes the place of the clock's day in FechaArribo.
             m.fecha_cruce = QDate();
             m.fecha_llegada = fecha_cero();
             m.fecha_manif = QStringLiteral("20240301");
             // A negative customs code is written as an empty element, while the 6 on the next
             // line is padded to "006".
             m.aduana_ingreso = -3;
             m.aduana_partida = 6;
             m.transito = false;
         },
         [](Esperado& x) {
             x.valor("RemolqueMatricula", QStringLiteral("STR 5678"));
             x.valor("SemiRemolqueMatricula", QString());
             x.quito({"ConductorNombre2", "ConductorTipoDocumento2", "ConductorDocumento2"});
             x.valor("CantidadPasajeros", QStringLiteral("1"));
             x.valor("FechaPasajeFrontera", QStringLiteral("1899-12-30"));
             x.valor("FechaLlegadaPrevista", QStringLiteral("1899-12-30"));
             x.valor("FechaArribo", QStringLiteral("20240301"));
             x.valor("AduanaIngresoCodigo", QString());
             x.valor("AduanaSalidaCodigo", QStringLiteral("006"));
             x.valor("TransitoAduanero", QStringLiteral("N"));
         }},
        {"empresa y dueno extranjeros, operador autorizado, representante igual al documento",
         [](Claves& k, mic&) {
             gl_empresa->cargo(k.empresa);
             gl_empresa->pais = 32;
             gl_empresa->oea = true;
             // When the representative's document type equals the company's, the type and number
             // elements are expected empty and only the foreign document element carries a value.
             gl_empresa->tipo_doc_rep = gl_empresa->tipo_doc;
             gl_empresa->salvo();
             gl_propietarios->cargo(k.propietario_camion);
             gl_propietarios->pais = 76;
             gl_propietarios->salvo();
             gl_camiones->cargo(k.camion);
             // "1000.0" has six characters, so in the field of eight it is preceded by two blanks;
             // the sample truck's "28.0" has four.
             gl_camiones->arrastre = 1000;
             gl_camiones->salvo();
         },
         [](Esperado& x) {
             x.valor("TipoDocumento", QStringLiteral("2"));
             x.valor("AgenteTransportistaPais", QStringLiteral("032"));
             x.valor("AgenteTransportistaRepresentanteTipoDoc", QString());
             x.valor("AgenteTransportistaRepresentanteDoc", QString());
             x.valor("AgenteTransportistaRepresentanteDocExtranjero", QStringLiteral("EXTRANJERO-0123"));
             x.valor("TransportistaEfectivoRepresentanteDocExtranjero", QStringLiteral("ROL-0123456789-"));
             x.valor("MedioTransporteCapacidadArrastre", der("1000.0", 8));
             x.valor("MicCelularSMS", QStringLiteral("099123456"));
         }},
    };
    for (const auto& v : variantes) {
        SCOPED_TRACE(v.nombre);
        // The fixture has already been set up once for the whole test, so it is taken down first
        // and made anew. Every variant then starts from untouched data, and what one saved in the
        // master tables does not reach the next.
        TearDown();
        SetUp();
        Claves k = datos();
        gl_mic->cargo(k.mic);
        v.cambio(k, *gl_mic);
        // The order matters: the change is saved first, and only then is the manifest set as
        // numbered or not, before the message is asked for.
        guardo_mic();
        gl_mic->seteo_numerado(k.mic, v.numerado);
        // Read before the message is built, because building it loads the global manifest again
        // and may mark it, after which the code the variant stored could no longer be told.
        const QString guardado = gl_mic->tipo_reg;
        Esperado x;
        v.esperado(x);
        const QStringList l = mensaje(k.mic, k.empresa);
        comparo(l, x.todo());
        parsea(l);
        // Only a manifest customs never numbered is marked and saved by the message.
        EXPECT_EQ(texto(QStringLiteral("select tipo_reg from TR600007 where codigo=%1").arg(k.mic)),
                  v.numerado ? guardado : QStringLiteral("A"));
    }
}

TEST_P(MensajeDna, FechasDeCorte)
{
    struct Caso {
        QDate dia;
        bool segundo_conductor;     // second driver and passengers declared
        const char* precinto1;      // the container seal "AB-123" as sent
        const char* precinto2;      // the container seal "nc" as sent
    };
    // The days come in pairs on both sides of a change: the second driver and the passenger count
    // appear from 2020-10-05, and the container seals change form from 2023-06-12.
    const Caso casos[] = {
        {QDate(2020, 10, 4), false, "AB123", "nc"},
        {QDate(2020, 10, 5), true, "AB123", "nc"},
        {QDate(2023, 6, 11), true, "AB123", "nc"},
        {QDate(2023, 6, 12), true, "123", "NC"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString());
        TearDown();
        SetUp();
        const Claves k = datos();
        // The clock is moved after the fixture is set up again and before the message is built, so
        // that the message is written under the day of the case.
        fijo_reloj(QDateTime(c.dia, QTime(8, 0, 0)));
        const QStringList l = mensaje(k.mic, k.empresa);
        Esperado x;
        x.valor("FechaHoraDocumentoElectronico", c.dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T08:00:00"));
        // The sample manifest has no date of its own that overrides this, so the arrival date
        // follows the clock along with the document's time stamp.
        x.valor("FechaArribo", c.dia.toString(QStringLiteral("yyyyMMdd")));
        if (!c.segundo_conductor)
            x.quito({"ConductorNombre2", "ConductorTipoDocumento2", "ConductorDocumento2", "CantidadPasajeros"});
        // For "AB-123" the older form only drops the hyphen and gives AB123, while the newer one
        // keeps the digits alone, 123. The text "nc" is left as it is before the change and put in
        // capitals after it.
        x.contenedores.replace(x.contenedores.indexOf(e("Precinto1", "123")), e("Precinto1", c.precinto1));
        x.contenedores.replace(x.contenedores.indexOf(e("Precinto2", "NC")), e("Precinto2", c.precinto2));
        comparo(l, x.todo());
    }
}

TEST_P(MensajeDna, ValoresHostilesSeLeenComoSeGuardaron)
{
    // The name mixes markup, both kinds of quotes, a tab, accented letters and the control
    // character 1, which XML 1.0 cannot carry even as an entity, followed by text that must be cut
    // off. The blank after \x01 also ends the hexadecimal escape.
    const QString nombre_empresa = QStringLiteral("<b>T&T</b> \"S.A.\" 'X'\tÑandú\x01 Y MAS TEXTO");
    Claves k = datos();
    gl_empresa->cargo(k.empresa);
    gl_empresa->nombre = nombre_empresa;
    gl_empresa->nro_doc = QStringLiteral("21&<>");
    gl_empresa->salvo();
    gl_clientes->cargo_por_id(k.consignatario, false);
    // The sample consignee's name goes out as an empty element. Here the consignee gets a foreign
    // country together with the hostile name, and the name is expected in the message.
    gl_clientes->Pais = 32;
    // 57 letters and four more characters make 61. The value read back ends at the Á, the 60th, so
    // the cut counts characters: it does not count UTF-8 bytes or the length of the entities, and
    // it does not split an accent or an entity.
    gl_clientes->Nombre = QString(57, QLatin1Char('C')) + QStringLiteral("&<ÁÉ");   // cut inside the accents
    gl_clientes->salvo(false);
    gl_chofer->cargo(k.chofer2);
    gl_chofer->nombre = QStringLiteral("O'HARA & <HIJOS>");
    gl_chofer->salvo();
    gl_mic->cargo(k.mic);
    gl_mic->deposito = QStringLiteral("A&<");
    gl_mic->numero = QStringLiteral("M&<100>");
    // The codes #13;#10; stored in the route stand for a line break and must come out as a real CR
    // LF. The second part of the route, RUTA 2, is joined after it with one blank.
    gl_mic->ruta1 = QStringLiteral("RUTA#13;#10;NUEVA & <VIEJA>");
    gl_mic->Contenedores.get_item(0)->numero = QStringLiteral("AB&U<1>");
    // The container is named both in the manifest's list and in the line that loads it, so both
    // take the same new number before the save.
    gl_mic->crts.get_item(0)->lineas.get_item(0)->Asoc_Cont.get_item(0)->contenedor = QStringLiteral("AB&U<1>");
    guardo_mic();
    TVtxQuery q(db());
    // The goods description belongs to the CRT's line and not to the manifest, so it is changed
    // there. StrQuoted turns the text into an SQL literal, as it has quotes of its own.
    db().ejecuto(QStringLiteral("update TR600003 set descripcion=%1 where numero=%2 and linea=1")
                     .arg(q.StrQuoted(QStringLiteral("CAJAS <FRÁGIL> & \"ARRIBA\"")))
                     .arg(k.crt1));

    // This local text hides the fixture's texto() query helper for the rest of the test.
    const QString texto = dae_texto_mensaje(mensaje(k.mic, k.empresa));
    QDomDocument d;
    QString error;
    // An assertion and not an expectation, since all the cases below read from this document.
    ASSERT_TRUE(parseo_qt(texto, d, error)) << error.toStdString();
    struct Caso {
        const char* elemento;
        QString leido;
    };
    const Caso casos[] = {
        {"AgenteTransportistaNombre", QStringLiteral("<B>T&T</B> \"S.A.\" 'X'\tÑANDÚ Y")},   // stored in capitals, cut to 30
        {"AgenteTransportistaDocumento", QStringLiteral("21&<>")},
        {"Recinto", QStringLiteral("A&<")},
        {"ManifiestoOriginalNumero", QStringLiteral("M&<100>")},
        {"ConsignatarioNombre", QString(57, QLatin1Char('C')) + QStringLiteral("&<Á")},
        {"ConductorNombre2", QStringLiteral("O'HARA & <HIJOS>")},
        {"RutaDescripcion", QStringLiteral("RUTA\r\nNUEVA & <VIEJA> RUTA 2")},
        {"ContenedorNumero", QStringLiteral("AB&U<1>")},
        {"MercaderiaDescripcion", QStringLiteral("CAJAS <FRÁGIL> & \"ARRIBA\"")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.elemento);
        QString leido = texto_elemento(d.documentElement(), QString::fromUtf8(c.elemento));
        leido.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));    // the parser turns CR LF into LF
        EXPECT_EQ(leido, c.leido);
        bool bien = false;
        // The elements are in the message's default namespace, and in XPath 1.0 a plain name
        // matches only elements without one. Comparing local-name() finds them without registering
        // a prefix.
        QString por_libxml2 =
            xmllint(texto, QStringLiteral("string(//*[local-name()='%1'])").arg(QString::fromUtf8(c.elemento)), bien);
        ASSERT_TRUE(bien) << por_libxml2.toStdString();
        // xmllint ends its printed result with a line break that is not part of the value. One is
        // taken off, and only when the value itself does not end in a break.
        if (por_libxml2.endsWith(QLatin1Char('\n')) && !c.leido.endsWith(QLatin1Char('\n')))
            por_libxml2.chop(1);
        EXPECT_EQ(por_libxml2.replace(QStringLiteral("\n"), QStringLiteral("\r\n")), c.leido);
    }
    // Shows that the namespace declared on the root element is really applied to it by the parser,
    // and is not just an attribute in the text.
    EXPECT_EQ(d.documentElement().namespaceURI(), QStringLiteral("https://aduanas.example/LUCIA/DAE"));
}

TEST_P(MensajeDna, NadaParcialCuandoFaltanDatos)
{
    const Claves k = datos();
    gl_mic->cargo(k.mic);
    // The code is taken from the manifest's first CRT before the save, so the insert and the
    // delete that follow reach the same CRT.
    const int con_linea_5 = gl_mic->crts.get_item(0)->cod_crt;
    gl_mic->crts.get_item(0)->lineas.agrego_linea(5).bultos = 1;
    // The CRT loses line 5 after the manifest was stored (as in data stored before saves refused
    // that): the save needs it, the message then finds it missing.
    db().ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos) values (%1, 5, 1)").arg(con_linea_5));
    guardo_mic();
    db().ejecuto(QStringLiteral("delete from TR600003 where numero = %1 and linea = 5").arg(con_linea_5));
    // The old content shows that a failed call empties the caller's list. With an empty list to
    // start with, the check below would pass even if the call never touched it.
    QStringList l = {QStringLiteral("viejo")};
    try {
        gl_mics_a_enviar->armo_mensaje_ws(objetos_mensaje_dna(), k.empresa, k.mic, l);
        ADD_FAILURE() << "se armó el mensaje";
    } catch (const ErrorBase& e) {
        // The text names the manifest, the CRT by its own number and the missing line, so the user
        // can find the row to correct.
        EXPECT_EQ(e.texto(), QStringLiteral("No se puede armar el mensaje del MIC M-100: el CRT UY001 no tiene la linea 5."));
    }
    EXPECT_TRUE(l.isEmpty());

    gl_mic->cargo(k.mic);
    // Takes out the line added above, the third in the list, so that the failure already checked
    // does not come before the one looked for now.
    gl_mic->crts.get_item(0)->lineas.elimino(2);
    guardo_mic();
    gl_mic->seteo_numerado(k.mic, true);      // nothing is saved on the way
    // The manifest still refers to the second CRT, but its row is gone. The error can give only
    // the internal code, since the CRT's number went with the row.
    db().ejecuto(QStringLiteral("delete from TR600004 where codigo=%1").arg(k.crt2));
    l = QStringList{QStringLiteral("viejo")};
    try {
        gl_mics_a_enviar->armo_mensaje_ws(objetos_mensaje_dna(), k.empresa, k.mic, l);
        ADD_FAILURE() << "se armó el mensaje";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(),
                  QStringLiteral("No se puede armar el mensaje del MIC M-100: no se pudo cargar el CRT de codigo %1.").arg(k.crt2));
    }
    EXPECT_TRUE(l.isEmpty());

    l = QStringList{QStringLiteral("viejo")};
    // A manifest that does not exist fails in the same way: an ErrorBase, and the list left empty.
    EXPECT_THROW(gl_mics_a_enviar->armo_mensaje_ws(objetos_mensaje_dna(), k.empresa, k.mic + 100, l), ErrorBase);
    EXPECT_TRUE(l.isEmpty());
}

// A manifest line names its CRT's line by number, whatever the order the CRT's lines are stored
// in; a CRT another manifest also carries goes in part even with all its packages carried here.
TEST_P(MensajeDna, LineasDelCrtPorSuNumeroYCrtEnOtroManifiesto)
{
    const Claves k = datos();
    // UY001's two line numbers swapped: the row stored first is now its line 2.
    db().ejecuto(QStringLiteral("update TR600003 set linea = 3 - linea where numero=%1").arg(k.crt1));
    // Only the CRT row of another manifest is needed to make UY001 a shared CRT. It is the cause
    // of the "S" in Fraccionado below, where the sample message has "N".
    db().ejecuto(QStringLiteral("insert into TR600008 (codigo, orden, cod_crt) values (%1, 1, %2)").arg(k.mic + 50).arg(k.crt1));
    Esperado x;
    const QStringList cont_linea = {QStringLiteral("<ContenedorLinea>"), e("ContenedorNumero", "ABCU1234567"),
                                    e("RegistroTipo", "A"), e("CantidadBultos", der("5.000", 17)),
                                    QStringLiteral("</ContenedorLinea>")};
    const QStringList imagen = {QStringLiteral("<Imagen>"), e("ImagenNumeroSecuencial", "1"), e("ImagenNumero", "3"),
                                e("RegistroTipo", "A"), QStringLiteral("</Imagen>")};
    x.conocimientos = conocimiento("001", "UY001", "A", "BUENOS AIRES", "N", "1234.50", "10.25", "S",
                                   linea("001", "A", "100.000", "CAJ", "10.000", "MERCADERIA 2", "1000.00", "002", cont_linea)
                                       + linea("002", "A", "50.000", "BUL", "5.000", "MERCADERIA 1", "500.13", "002", {}),
                                   imagen)
                      + conocimiento("002", "UY002", "A", "MONTEVIDEO", "S", "0.00", "0.00", "S",
                                     linea("001", "A", "40.000", "PAL", "4.000", "MERCADERIA 3", "400.00", "001", {}), {});
    comparo(mensaje(k.mic, k.empresa), x.todo());
}

TEST_P(MensajeDna, UnaMarcaQueNoSePuedeGuardarNoDejaNadaEscrito)
{
    const Claves k = datos();
    gl_mic->cargo(k.mic);
    // A number that the marking would set to 0, as an unnumbered manifest's CRTs have after it. If
    // it is still 5 after the failure, the CRT rows were put back as well.
    gl_mic->crts.get_item(0)->numero_dna = 5;
    guardo_mic();
    // The countries of passage are written after the header and the CRTs: refuse them.
    if (es_postgres()) {
        // PostgreSQL triggers can only call a function, so that is created first; the other engine
        // takes the statement inside the trigger. Both make an insert of a country fail with an
        // error.
        db().ejecuto(QStringLiteral("create function rechazo() returns trigger as $$ begin raise exception 'rechazado'; "
                                    "end $$ language plpgsql"));
        db().ejecuto(QStringLiteral("create trigger rechazo before insert on TR600016 for each row execute function rechazo()"));
    } else {
        db().ejecuto(QStringLiteral("create trigger rechazo before insert on TR600016 begin select raise(abort, 'rechazado'); end"));
    }
    QStringList l;
    EXPECT_THROW(gl_mics_a_enviar->armo_mensaje_ws(objetos_mensaje_dna(), k.empresa, k.mic, l), ErrorBase);
    EXPECT_TRUE(l.isEmpty());
    // These three checks look at the header, the CRTs and the countries in turn. All must be as
    // they were before the call: the header not marked, the number kept and the two countries
    // still there, so the marking is saved whole or not at all.
    EXPECT_EQ(texto(QStringLiteral("select tipo_reg from TR600007 where codigo=%1").arg(k.mic)), QStringLiteral("M"));
    EXPECT_EQ(entero(QStringLiteral("select numero_dna from TR600008 where codigo=%1 and cod_crt=%2").arg(k.mic).arg(k.crt1)), 5);
    EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600016 where codigo=%1").arg(k.mic)), 2);
}

TEST_P(MensajeDna, BusquedasSinResultadoDanElementosVacios)
{
    const Claves k = datos();
    gl_mic->cargo(k.mic);
    // The codes from 9994 to 9999 stand for references whose row cannot be found, and the 0 of the
    // trailer for one that was never given. Both must lead to empty elements and not to an error.
    gl_mic->camion = 9999;
    gl_mic->semi = 0;
    gl_mic->chofer = 9998;
    gl_mic->segundoChofer = 9997;
    gl_mic->ciudad_partida = 9996;
    gl_mic->aduana_entrada = 9995;
    gl_mic->lugar_op_destino = 9994;
    // Without CRTs the manifest is sent as empty running, which is the "S" expected in Lastre
    // further down.
    gl_mic->crts.inicializar();
    guardo_mic();
    gl_propietarios->cargo(k.propietario_camion);   // what the globals held before must not leak in
    gl_chofer->cargo(k.chofer);
    const QStringList l = mensaje(k.mic, k.empresa);
    for (const char* vacio : {"TractoraMatricula", "SemiRemolqueMatricula", "TransportistaEfectivo",
                              "TransportistaEfectivoTipoDocumento", "TransportistaEfectivoDocumento", "ConductorNombre",
                              "ConductorTipoDocumento", "ConductorDocumento", "LugarPartida", "CiudadPartidaCodigo",
                              "AduanaEntradaCodigo", "LugarOperativoDestinoCodigo"})
        EXPECT_TRUE(l.contains(e(vacio))) << vacio;
    // The second driver is looked up before its elements are written: a code without a row leaves
    // them out altogether, and the passenger count falls from the sample's 3 to 2.
    EXPECT_FALSE(l.contains(e("ConductorNombre2")));
    EXPECT_TRUE(l.contains(e("CantidadPasajeros", "2")));
    EXPECT_TRUE(l.contains(e("Lastre", "S")));
    EXPECT_TRUE(l.contains(e("MicCelularSMS", "099123456")));
    // A truck that is not found still gives a number here, zero in the padded field, unlike its
    // plate, which is empty.
    EXPECT_TRUE(l.contains(e("MedioTransporteCapacidadArrastre", der("0.0", 8))));
}

// The message's objects are gathered from the start-up objects that exist: a table the message
// reads names itself when it is missing; the customs codes' tables may be missing (their codes are
// then written empty), and so may the tables the message does not read (the representatives,
// currencies and kinds of package, which this fixture does not make).
TEST_P(MensajeDna, ObjetosDelMensajeConLasTablasQueExisten)
{
    const Claves k = datos();
    struct Caso {
        const char* global;
        // The step is passed in as a function, so that the global is away only while the step runs
        // and is back in place for the next case.
        std::function<void(const std::function<void()>&)> sin;   // runs the step without the global
        // A pointer to void lets one table of cases hold the different types of the master tables;
        // only null or not null matters here.
        std::function<const void*(const ObjetosMensajeDna&)> tabla;
        bool exigida;
    };
    // Works for a global of any type that can be moved. It returns a function that moves the
    // global aside, runs the step and moves it back, so the object is the same one afterwards and
    // need not be loaded again.
    const auto sin = [](auto& global) {
        return [&global](const std::function<void()>& paso) {
            auto guardado = std::move(global);
            paso();
            global = std::move(guardado);
        };
    };
    const Caso casos[] = {
        {"gl_empresa", sin(gl_empresa), [](const ObjetosMensajeDna& o) { return o.maestros.companias; }, true},
        {"gl_clientes", sin(gl_clientes), [](const ObjetosMensajeDna& o) { return o.maestros.clientela; }, true},
        {"gl_camiones", sin(gl_camiones), [](const ObjetosMensajeDna& o) { return o.maestros.flota; }, true},
        {"gl_semis", sin(gl_semis), [](const ObjetosMensajeDna& o) { return o.maestros.semirremolques; }, true},
        {"gl_chofer", sin(gl_chofer), [](const ObjetosMensajeDna& o) { return o.maestros.choferes; }, true},
        {"gl_propietarios", sin(gl_propietarios), [](const ObjetosMensajeDna& o) { return o.maestros.duenios; }, true},
        {"gl_ciudades", sin(gl_ciudades), [](const ObjetosMensajeDna& o) { return o.maestros.ciudades; }, true},
        {"gl_aduanas", sin(gl_aduanas), [](const ObjetosMensajeDna& o) { return o.maestros.oficinas_aduana; }, false},
        {"gl_lugar_operativo", sin(gl_lugar_operativo),
         [](const ObjetosMensajeDna& o) { return o.maestros.lugares_operativos; }, false},
        {"gl_tipo_doc_personal", sin(gl_tipo_doc_personal),
         [](const ObjetosMensajeDna& o) { return o.maestros.tipos_documento; }, false},
        {"gl_paises", sin(gl_paises), [](const ObjetosMensajeDna& o) { return o.maestros.paises; }, false},
    };
    ASSERT_FALSE(gl_representante || gl_monedas || gl_bultos);
    // Gathered once with every table in place, to show first that each pointer is filled. A null
    // in the step below then comes from the missing global and not from a field that is never set.
    const ObjetosMensajeDna todas = objetos_mensaje_dna();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.global);
        EXPECT_NE(c.tabla(todas), nullptr);
        c.sin([&] {
            // A required table stops the gathering with an error naming its global, while an
            // optional one leaves a null pointer and the rest goes on.
            if (c.exigida) {
                try {
                    objetos_mensaje_dna();
                    ADD_FAILURE() << "se juntaron los objetos sin la tabla";
                } catch (const ErrorBase& e) {
                    EXPECT_EQ(e.texto(), QStringLiteral("El objeto %1 no fue creado").arg(QLatin1String(c.global)));
                }
            } else {
                EXPECT_EQ(c.tabla(objetos_mensaje_dna()), nullptr);
            }
        });
    }

    // Without the customs offices and operative places, the message is written with their codes
    // empty.
    sin(gl_aduanas)([&] {
        // The two steps are nested so that both globals are missing at the same time while the
        // message is built.
        sin(gl_lugar_operativo)([&] {
            const QStringList l = mensaje(k.mic, k.empresa);
            EXPECT_TRUE(l.contains(e("AduanaEntradaCodigo")));
            EXPECT_TRUE(l.contains(e("LugarOperativoDestinoCodigo")));
        });
    });
}

TEST(RutaMic, UnBlancoEntrePartesYSaltosDevueltos)
{
    // An empty part in the middle must not leave two blanks in a row.
    EXPECT_EQ(texto_ruta_mic(QStringLiteral("A"), QString(), QStringLiteral("B")), QStringLiteral("A B"));
    // Blanks at the ends go, runs inside a part shrink to one, and a part of blanks alone counts
    // as empty. The coded CR, LF and tab come back as real characters and are not reduced to
    // blanks.
    EXPECT_EQ(texto_ruta_mic(QStringLiteral("  A    B "), QStringLiteral(" "), QStringLiteral("C#13;#10;D#09;E")),
              QStringLiteral("A B C\r\nD\tE"));
    EXPECT_EQ(texto_ruta_mic(QString(), QString(), QString()), QString());
}

// Only the parameterised tests need this; RutaMic is a plain test, uses no database and runs once.
INSTANCIO_MOTORES(MensajeDna);

}  // namespace
}  // namespace dravolt::pruebas
