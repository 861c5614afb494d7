// The import of security definitions from a local HTTPS central server, on both engines.

#include "seguridad_prueba.h"

#include "xml/funciones_xml.h"
#include "network/httpsclientxii.h"
#include "network/peticion_http.h"
#include "network/servidor_central.h"
#include "security/administracion.h"
#include "security/definiciones_seguridad.h"
#include "support/certificado_servidor_prueba.h"
#include "support/servidor_prueba.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <mutex>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// System 1 mixes complete and incomplete elements. Rule 10 counts as complete with an empty TEXTO,
// and task 7 is kept with parent 0 because x7 is no number. System 2 must be left out when system
// 1 is imported.
const char* const DEFINICIONES = R"(<?xml version="1.0" encoding="UTF-8"?>
<SEGURIDAD>
  <SISTEMA NUM="1">
    <COMPONENTES>
      <R NUM="10"><FORM>Principal</FORM><COMPONENTE>nuevo_crt</COMPONENTE><PROPIEDAD>ENABLED</PROPIEDAD><VALORSI>1</VALORSI><VALORNO>0</VALORNO><TEXTO></TEXTO></R>
      <R NUM="11"><FORM>frmChofer</FORM><COMPONENTE>nombre</COMPONENTE><PROPIEDAD>CAPTION</PROPIEDAD><VALORSI>Sí "ñ" 🚚</VALORSI><VALORNO>O'No</VALORNO><TEXTO>Leyenda &amp; más</TEXTO></R>
      <R NUM="12"><FORM>Principal</FORM><COMPONENTE>sin_valores</COMPONENTE><PROPIEDAD>ENABLED</PROPIEDAD></R>
    </COMPONENTES>
    <TAREAS>
      <T NUM="5"><NOMBRE>CRT</NOMBRE><PADRE>0</PADRE></T>
      <T NUM="6"><NOMBRE>Alta de CRT</NOMBRE><PADRE>5</PADRE></T>
      <T NUM="7"><NOMBRE>Padre raro</NOMBRE><PADRE>x7</PADRE></T>
      <T NUM="8"><NOMBRE>Sin padre</NOMBRE></T>
    </TAREAS>
    <TAREAS_COMPONENTES>
      <V><TAREA>6</TAREA><COMPONENTE>10</COMPONENTE></V>
      <V><TAREA><X>1</X></TAREA><COMPONENTE>11</COMPONENTE></V>
      <V><COMPONENTE>11</COMPONENTE></V>
    </TAREAS_COMPONENTES>
  </SISTEMA>
  <SISTEMA NUM="2"><TAREAS><T NUM="1"><NOMBRE>Otro</NOMBRE><PADRE>0</PADRE></T></TAREAS></SISTEMA>
</SEGURIDAD>)";

// Counted from system 1 above: rules 10 and 11, tasks 5, 6 and 7, and the link 6 to 10. The four
// omitted are rule 12 without values, task 8 without PADRE, the link whose TAREA holds an element
// instead of text, and the link with no TAREA.
const char* const RESUMEN = "Se importaron 2 reglas, 3 tareas y 1 vinculos, se omitieron 4 elementos incompletos";

// The central server with the two definitions files, each with the status and body the test sets.
class Central {
public:
    // The handler keeps this, so the object has to stay at one address; its mutex member already
    // rules out copying and moving. The constructor also writes the central server setting, so
    // building a Central is what directs the import here.
    Central(const QString& certificado, const QString& clave) : srv(certificado, clave)
    {
        // The server (declared last) stops before the files it serves go away.
        srv.get("/seguridad/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // A path the test never set answers 404 with an HTML page, which is how a missing
            // definitions file is simulated.
            Archivo a{404, "<html><body>No existe</body></html>", 0};
            {
                // The lock covers just the copy of the entry. Holding it during the delay below
                // would block fijo() and the other requests.
                std::lock_guard<std::mutex> l(m);
                const auto it = archivos.find(req.path);
                if (it != archivos.end())
                    a = it->second;
            }
            if (a.demora_ms)
                srv.espero(a.demora_ms);      // other requests are answered meanwhile
            res.status = a.estado;
            res.set_content(a.cuerpo, a.estado == 404 ? "text/html" : "application/xml");
        });
        srv.arranco();
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, srv.base());
    }
    // Replaces the whole answer for a path, so a test can change it between imports. The lock is
    // needed because the server reads the map from its own threads.
    void fijo(const std::string& camino, int estado, const std::string& cuerpo, int demora_ms = 0)
    {
        std::lock_guard<std::mutex> l(m);
        archivos[camino] = {estado, cuerpo, demora_ms};
    }
    std::vector<std::string> caminos() const
    {
        std::vector<std::string> v;
        for (const auto& p : srv.pedidos())
            v.push_back(p.camino);
        return v;
    }

    // Filled by position in the handler and in fijo(), so the order of status, body and delay
    // matters.
    struct Archivo {
        int estado;
        std::string cuerpo;
        int demora_ms;
    };
    std::mutex m;
    std::map<std::string, Archivo> archivos;
    ServidorPrueba srv;
};

// The import asks for this file first and turns to the shared one when the first request does not
// end in a 200.
const std::string PROPIO = "/seguridad/securityDRAVOLT.xml";
const std::string COMUN = "/seguridad/security.xml";

// Gives each test a running HTTPS server, a client that accepts its certificate, and known rows in
// the three tables. Tests set the served files, call importo(), then compare messages and filas().
class DefinicionesSeguridad : public PruebaSeguridad {
protected:
    static void SetUpTestSuite()
    {
        carpeta = QDir(carpeta_temporal_pruebas()).filePath(QStringLiteral("certificados_seguridad"));
        ASSERT_TRUE(creo_certificado(carpeta, QStringLiteral("central"), QStringLiteral("IP:127.0.0.1")));
    }
    void SetUp() override
    {
        PruebaSeguridad::SetUp();
        // A skip inside the base SetUp returns from that function alone, so without this check the
        // code below would go on without a database.
        if (IsSkipped())
            return;   // no PostgreSQL configured
        // Clearing comes before Central and the CA setting below, which write the values this test
        // needs.
        limpio_ajustes_http();
        preparo_seguridad();
        central = std::make_unique<Central>(archivo("central.crt"), archivo("central.key"));
        // The server's own certificate serves as the CA file. Without this setting the client
        // refuses the connection, as CertificadoNoConfiableRechazado shows.
        fijo_ajuste_maquina(VALOR_ARCHIVO_CA, archivo("central.crt"));
        // Rows of the system that an import replaces, and one of another system it never touches.
        sql(QStringLiteral("insert into SEG_COMPONENTES (id,sistema,form,componente,propiedad,valor_si,valor_no,texto) "
                           "values (99,1,'Viejo','viejo','ENABLED','1','0','')"));
        sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre,reservado) values (99,1,'Vieja',0,0)"));
        sql(QStringLiteral("insert into SEG_TAREA_COMP (tarea,componente,sistema) values (99,99,1)"));
        // Its id 1 also appears among the imported tasks of system 1 in other tests, so a delete
        // or insert that looked at the id without the system would show up in filas().
        sql(QStringLiteral("insert into SEG_TAREAS (id,sistema,nombre,padre,reservado) values (1,3,'Ajena',0,0)"));
    }
    void TearDown() override
    {
        // The server stops before the settings and the base fixture are taken down. TearDown also
        // runs after a skipped SetUp, when central is still null and reset() does nothing.
        central.reset();
        limpio_ajustes_http();
        PruebaSeguridad::TearDown();
    }
    static QString archivo(const char* nombre) { return QDir(carpeta).filePath(QLatin1String(nombre)); }

    bool importo()
    {
        // Cleared first so that error() and informacion() tell about this import and not an
        // earlier one.
        mensajes.limpio();
        return importo_definiciones_seguridad(db(), ID_SISTEMA_PROPIO, QString::fromLatin1(NOMBRE_SISTEMA_PROPIO), pag);
    }
    // Every row of the three tables, as text, in a fixed order.
    QStringList filas()
    {
        // Fields are joined with a bar, so task 5 reads "5|1|CRT|0|0". The sort puts system 1
        // before system 3 within each table, and expected lists must follow rules, tasks, links.
        QStringList l;
        TVtxQuery q(db());
        const char* consultas[] = {
            "select id,sistema,form,componente,propiedad,valor_si,valor_no,texto from SEG_COMPONENTES order by sistema,id",
            "select id,sistema,nombre,padre,reservado from SEG_TAREAS order by sistema,id",
            "select tarea,componente,sistema from SEG_TAREA_COMP order by sistema,tarea,componente"};
        for (const char* c : consultas) {
            q.Close();
            q.SQL.Clear();
            q.SQL.Add(QLatin1String(c));
            q.Open();
            for (; !q.Eof(); q.Next()) {
                QStringList f;
                for (int i = 0; i < q.FieldCount(); ++i)
                    f << q.Fields(i).AsString();
                l << f.join(QLatin1Char('|'));
            }
        }
        return l;
    }
    // The latest error, or an empty string when there was none, which lets callers tell a failure
    // from a plain notice.
    QString error() const
    {
        const auto e = mensajes.textos(TipoMensaje::Error);
        return e.empty() ? QString() : e.back();
    }
    QString informacion() const
    {
        const auto e = mensajes.textos(TipoMensaje::Informacion);
        return e.empty() ? QString() : e.back();
    }

    static QString carpeta;
    // A pointer because the server can start only in SetUp, after the skip check and once the
    // certificate exists.
    std::unique_ptr<Central> central;
    // Kept across the imports of one test, so the status of an earlier request is still in it when
    // the next import begins.
    THttpsClientXII pag;
};

QString DefinicionesSeguridad::carpeta;

TEST_P(DefinicionesSeguridad, ElArchivoDelSistemaReemplazaSusFilas)
{
    central->fijo(PROPIO, 200, DEFINICIONES);
    ASSERT_TRUE(importo());
    // One request: a 200 for the system's own file means the shared one is not asked for.
    EXPECT_EQ(central->caminos(), std::vector<std::string>{PROPIO});
    EXPECT_EQ(informacion(), QString::fromLatin1(RESUMEN));
    // The rows numbered 99 are gone and the row of system 3 stays. The entity in "Leyenda & más"
    // is decoded, and quotes, accents and the emoji come back unchanged.
    const QStringList esperadas = {
        QStringLiteral("10|1|Principal|nuevo_crt|ENABLED|1|0|"),
        QStringLiteral("11|1|frmChofer|nombre|CAPTION|Sí \"ñ\" 🚚|O'No|Leyenda & más"),
        QStringLiteral("5|1|CRT|0|0"),
        QStringLiteral("6|1|Alta de CRT|5|0"),
        QStringLiteral("7|1|Padre raro|0|0"),
        QStringLiteral("1|3|Ajena|0|0"),
        QStringLiteral("6|10|1"),
    };
    EXPECT_EQ(filas(), esperadas);
    // A second import of the same file gives the same rows.
    ASSERT_TRUE(importo());
    EXPECT_EQ(filas(), esperadas);
}

TEST_P(DefinicionesSeguridad, MuchasFilasSeGuardanTodasYEnOrden)
{
    // More rows than one batch of the server's multi-row inserts holds, and a last batch not full:
    // every row stored with its own values, texts outside the basic plane and quotes included.
    QByteArray x = "<S><X NUM=\"1\"><COMPONENTES>";
    QStringList esperadas;
    // Chained arg() calls fill the lowest marker left, in all its places, so NUM and the component
    // name both get c. Rule 8 gives "8|1|F1|b8|ENABLED|1|0|" and its text.
    for (int c = 1; c <= 250; ++c) {
        const QString texto = QStringLiteral("Leyenda %1 'ñ' 🚚").arg(c);
        x += QStringLiteral("<R NUM=\"%1\"><FORM>F%2</FORM><COMPONENTE>b%1</COMPONENTE><PROPIEDAD>ENABLED</PROPIEDAD>"
                            "<VALORSI>1</VALORSI><VALORNO>0</VALORNO><TEXTO>%3</TEXTO></R>")
                 .arg(c)
                 .arg(c % 7)
                 .arg(texto)
                 .toUtf8();
        esperadas << QStringLiteral("%1|1|F%2|b%1|ENABLED|1|0|%3").arg(c).arg(c % 7).arg(texto);
    }
    x += "</COMPONENTES><TAREAS>";
    // The parent is t / 10, so task 57 hangs from 5 and tasks 1 to 9 have parent 0. Ids rise with
    // the loop, which already matches the order of filas().
    for (int t = 1; t <= 101; ++t) {
        x += QStringLiteral("<T NUM=\"%1\"><NOMBRE>Tarea \"%1\"</NOMBRE><PADRE>%2</PADRE></T>").arg(t).arg(t / 10).toUtf8();
        esperadas << QStringLiteral("%1|1|Tarea \"%1\"|%2|0").arg(t).arg(t / 10);
    }
    esperadas << QStringLiteral("1|3|Ajena|0|0");
    x += "</TAREAS><TAREAS_COMPONENTES>";
    QStringList vinculos;
    // The task is v % 101 + 1, which stays within the 101 tasks: v = 1 gives task 2, v = 101 gives
    // task 1 and v = 201 gives task 101.
    for (int v = 1; v <= 201; ++v) {
        x += QStringLiteral("<V><TAREA>%1</TAREA><COMPONENTE>%2</COMPONENTE></V>").arg(v % 101 + 1).arg(v).toUtf8();
        // Padding to three digits makes the text sort below agree with the numeric order of the
        // database; without it "10" would come before "2".
        vinculos << QStringLiteral("%1|%2|1").arg(v % 101 + 1, 3, 10, QLatin1Char('0')).arg(v, 3, 10, QLatin1Char('0'));
    }
    x += "</TAREAS_COMPONENTES></X></S>";
    // The links in the order filas() reads them (by task, then component).
    std::sort(vinculos.begin(), vinculos.end());
    for (QString& v : vinculos) {
        const QStringList p = v.split(QLatin1Char('|'));
        // toInt() drops the padding again, so "002|001|1" becomes "2|1|1", the form filas()
        // returns.
        v = QStringLiteral("%1|%2|1").arg(p[0].toInt()).arg(p[1].toInt());
    }
    esperadas << vinculos;
    // Reading and writing are called directly here, without the server: leo_definiciones fills d
    // from the bytes, and grabo_definiciones stores it.
    DefinicionesSistema d;
    ASSERT_EQ(leo_definiciones(x, 1, d), LecturaDefiniciones::Leida);
    grabo_definiciones(db(), 1, d);
    EXPECT_EQ(filas(), esperadas);
    // Written again, the same rows.
    grabo_definiciones(db(), 1, d);
    EXPECT_EQ(filas(), esperadas);
}

TEST_P(DefinicionesSeguridad, ElArchivoComunCuandoFaltaElPropio)
{
    central->fijo(COMUN, 200, DEFINICIONES);
    ASSERT_TRUE(importo());
    EXPECT_EQ(central->caminos(), (std::vector<std::string>{PROPIO, COMUN}));
    EXPECT_EQ(informacion(), QString::fromLatin1(RESUMEN));

    // A first request that gets no answer after an earlier 200 still tries the shared file.
    pag.TotalTimeout = 1000;
    // The delay of 4000 is longer than the client's time limit of 1000, so this file exists but
    // its answer comes too late.
    central->fijo(PROPIO, 200, DEFINICIONES, 4000);
    // Removing the tasks makes the final count meaningful: the 3 rows can come only from the
    // second import.
    sql(QStringLiteral("delete from SEG_TAREAS where sistema=1"));
    // Checks the starting condition: the client still holds the 200 of the first import. Code that
    // read this old status after a timeout would take the failed request for a good one.
    ASSERT_EQ(pag.httpRes, 200);
    ASSERT_TRUE(importo()) << error().toStdString();
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_TAREAS where sistema=1")), 3);
}

TEST_P(DefinicionesSeguridad, LasFallasNoCambianNada)
{
    // Taken once and compared after each case, so a failed import that had already deleted or
    // written something would be noticed.
    const QStringList antes = filas();
    struct Caso {
        const char* nombre;
        int estado_propio;
        std::string cuerpo;
        const char* mensaje;        // the start of the error, or the information shown
    };
    // One character above the limit of 50 for FORM. The later cases do the same with 101 for TEXTO
    // and 201 for NOMBRE.
    const std::string largo(51, 'x');
    // Builds the maximum number of levels from the inside out. The S, X and Z elements around it
    // then push the document past the limit.
    std::string anidado;
    for (int i = 0; i < PROFUNDIDAD_MAXIMA_XML; ++i)
        anidado = "<a>" + anidado + "</a>";
    // In the 500 case the valid body is ignored and the shared file is tried, so the message
    // reports that file's 404. A 200 with unusable content is final: the message names the content
    // problem, not the 404 of the shared file.
    const Caso casos[] = {
        {"ambos faltan", 404, "", "No se pudo obtener la definicion de seguridad: el servidor respondio 404"},
        {"error del servidor", 500, DEFINICIONES, "No se pudo obtener la definicion de seguridad: el servidor respondio 404"},
        {"basura", 200, "<html><body>Error<br></body>", "No se pudo obtener la definicion de seguridad: el archivo no es XML valido"},
        {"vacio", 200, "", "No se pudo obtener la definicion de seguridad: el archivo no es XML valido"},
        {"entidades", 200,
         "<?xml version=\"1.0\"?><!DOCTYPE S [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]><S><X NUM=\"1\"><TAREAS>"
         "<T NUM=\"1\"><NOMBRE>&b;</NOMBRE><PADRE>0</PADRE></T></TAREAS></X></S>",
         "No se pudo obtener la definicion de seguridad: el archivo no es XML valido"},
        {"externa", 200, "<?xml version=\"1.0\"?><!DOCTYPE S SYSTEM \"file:///etc/passwd\"><S/>",
         "No se pudo obtener la definicion de seguridad: el archivo no es XML valido"},
        {"regla larga", 200,
         "<S><X NUM=\"1\"><COMPONENTES><R NUM=\"1\"><FORM>" + largo
             + "</FORM><COMPONENTE>c</COMPONENTE><PROPIEDAD>p</PROPIEDAD><VALORSI>1</VALORSI><VALORNO>0</VALORNO><TEXTO/></R>"
               "</COMPONENTES><TAREAS/></X></S>",
         "No se pudo obtener la definicion de seguridad: el texto de FORM de la regla 1 supera los 50 caracteres"},
        {"leyenda larga", 200,
         "<S><X NUM=\"1\"><TAREAS/><COMPONENTES><R NUM=\"2\"><FORM>f</FORM><COMPONENTE>c</COMPONENTE><PROPIEDAD>p</PROPIEDAD>"
         "<VALORSI>1</VALORSI><VALORNO>0</VALORNO><TEXTO>" + std::string(101, 't') + "</TEXTO></R></COMPONENTES></X></S>",
         "No se pudo obtener la definicion de seguridad: el texto de TEXTO de la regla 2 supera los 100 caracteres"},
        {"tarea larga", 200,
         "<S><X NUM=\"1\"><COMPONENTES/><TAREAS><T NUM=\"3\"><NOMBRE>" + std::string(201, 'n')
             + "</NOMBRE><PADRE>0</PADRE></T></TAREAS></X></S>",
         "No se pudo obtener la definicion de seguridad: el texto de NOMBRE de la tarea 3 supera los 200 caracteres"},
        {"anidado de mas", 200,   // well formed, but nested too deep inside an element the import skips
         "<S><X NUM=\"1\"><TAREAS><T NUM=\"1\"><NOMBRE>n</NOMBRE><PADRE>0</PADRE></T></TAREAS><Z>" + anidado
             + "</Z></X></S>",
         "No se pudo obtener la definicion de seguridad: el archivo no es XML valido (XML mal formado (línea 1, columna "},
        {"sin el sistema", 200, "<S><X NUM=\"2\"><TAREAS/></X><X>sin numero</X></S>", "No hay informacion para la seguridad de la aplicacion seleccionada"},
    };
    for (const auto& c : casos) {
        central->fijo(PROPIO, c.estado_propio, c.cuerpo);
        EXPECT_FALSE(importo()) << c.nombre;
        // The case without the system reports through an information message, the others through
        // an error, so whichever was shown is compared.
        const QString visto = error().isEmpty() ? informacion() : error();
        // Just the start is compared, because the parser's position and detail may follow. The
        // expected text is read as UTF-8 since one message holds an accented letter.
        EXPECT_TRUE(visto.startsWith(QString::fromUtf8(c.mensaje))) << c.nombre << ": " << visto.toStdString();
        EXPECT_EQ(filas(), antes) << c.nombre;
    }
}

TEST_P(DefinicionesSeguridad, SeccionesAusentesVaciasYSistemasRepetidos)
{
    // Only tasks: the rules and links stay; an empty section deletes; the later system of a key wins.
    central->fijo(PROPIO, 200,
                  "<S><X NUM=\"1\"><TAREAS><T NUM=\"1\"><NOMBRE>Primera</NOMBRE><PADRE>0</PADRE></T></TAREAS></X>"
                  "<Y NUM=\"1abc\"><TAREAS><T NUM=\"2\"><NOMBRE>Segunda</NOMBRE><PADRE></PADRE></T></TAREAS>"
                  "<TAREAS_COMPONENTES/><TAREAS><T NUM=\"3\"><NOMBRE>Ignorada</NOMBRE><PADRE>0</PADRE></T></TAREAS></Y></S>");
    // "1abc" is read as 1, so Y replaces X as system 1 and "Primera" is not stored. Of Y's two
    // TAREAS sections the first counts. Its empty link section deletes link 99, while rule 99
    // stays because Y has no COMPONENTES.
    ASSERT_TRUE(importo());
    // The part about omitted elements is left out when there are none, and a section that is
    // absent counts as 0.
    EXPECT_EQ(informacion(), QStringLiteral("Se importaron 0 reglas, 1 tareas y 0 vinculos"));
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("99|1|Viejo|viejo|ENABLED|1|0|"), QStringLiteral("2|1|Segunda|0|0"),
                                    QStringLiteral("1|3|Ajena|0|0")}));
}

TEST_P(DefinicionesSeguridad, CertificadoNoConfiableRechazado)
{
    // Without the CA file nothing vouches for the server's certificate, although the definitions
    // are ready to be served.
    fijo_ajuste_maquina(VALOR_ARCHIVO_CA, QString());
    central->fijo(PROPIO, 200, DEFINICIONES);
    const QStringList antes = filas();
    EXPECT_FALSE(importo());
    EXPECT_TRUE(error().startsWith(QString::fromLatin1(MSJ_SIN_DEFINICION))) << error().toStdString();
    // The client gives up during the TLS handshake, before sending any HTTP request, so the server
    // records no path.
    EXPECT_TRUE(central->caminos().empty());
    EXPECT_EQ(filas(), antes);
}

TEST_P(DefinicionesSeguridad, NombreDelSistemaCodificadoEnElCamino)
{
    // Registered in decoded form, because the server decodes the path before the handler looks it
    // up.
    central->fijo("/seguridad/securityMI SISTEMA/../x?.xml", 200, DEFINICIONES);
    // The import is called directly to pass another system name, so the clearing that importo()
    // does has to be done here.
    mensajes.limpio();
    EXPECT_TRUE(importo_definiciones_seguridad(db(), 1, QStringLiteral("MI SISTEMA/../x?"), pag));
    const auto pedidos = central->srv.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    // destino is compared because it shows the escapes as sent. Unescaped, the slashes and dots
    // would lead to another folder and the question mark would start a query.
    EXPECT_EQ(pedidos.front().destino, "/seguridad/securityMI%20SISTEMA%2F..%2Fx%3F.xml");
}

TEST_P(DefinicionesSeguridad, ElArchivoDeEjemploCubreLasAccionesDeLaVentana)
{
    QFile f(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/security.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Serves the example file from the source tree, so adding or removing a rule there means
    // updating the counts below.
    central->fijo(PROPIO, 200, f.readAll().toStdString());
    ASSERT_TRUE(importo());
    EXPECT_EQ(informacion(), QStringLiteral("Se importaron 86 reglas, 8 tareas y 86 vinculos"));
    // The same 86 as the imported total, which proves that each rule is for the form Principal and
    // switches ENABLED between 1 and 0.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from SEG_COMPONENTES where sistema=1 and form='Principal' and "
                                    "propiedad='ENABLED' and valor_si='1' and valor_no='0'")),
              86);
    // With 86 links in total and 86 different components among them, each component is linked to
    // exactly one task.
    EXPECT_EQ(cuento(QStringLiteral("select count(distinct componente) from SEG_TAREA_COMP where sistema=1")), 86);
}

// TEST_P bodies run only through an instantiation, so a new test in this fixture runs on the
// configured engines without further registration.
INSTANCIO_MOTORES(DefinicionesSeguridad);

}  // namespace
