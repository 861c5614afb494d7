// Stored print values: chunking and decoding of field texts, the load-save round trip, what a
// sheet save removes, the in-place writers, and two workstations saving one sheet.

#include "printing/te_datos.h"
#include "upgrades/base_pasos.h"

#include "database/transaccion.h"
#include "support/espera_prueba.h"
#include "support/traza_prueba.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class DatosImpresion : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        d = std::make_unique<Tdatos>(mic(), dna());
    }
    void TearDown() override
    {
        d.reset();
        PruebaPasos::TearDown();
    }

    // Saves one sheet holding the given fields (name, text).
    void guardo(int codigo, int tipo, int orden, const QList<QPair<QString, QString>>& campos)
    {
        Tdatos x(mic(), dna());
        x.codigo = codigo;
        x.tipo = tipo;
        x.orden = orden;
        for (const auto& [nombre, texto] : campos)
            x.add_campo(nombre).datos = QStringList{texto};
        x.salvo();
    }
    // The stored rows of a document: "tipo|orden|campo|orden_texto|texto", sorted.
    QStringList filas_de(int codigo)
    {
        return ordenadas(filas(mic(), QStringLiteral("select tipo, orden, campo, orden_texto, texto from TR600023 "
                                                     "where codigo = %1")
                                          .arg(codigo)));
    }
    QString texto_de(int codigo, int tipo, int orden, const QString& campo)
    {
        Tdatos x(mic(), dna());
        x.cargo(tipo, codigo, orden);
        const Tdato* c = x.get_campo(campo);
        return c ? c->datos.join(QStringLiteral("|")) : QStringLiteral("<ninguno>");
    }
    int trozos_de(int codigo, int tipo, int orden, const QString& campo)
    {
        return entero(mic(), QStringLiteral("select count(*) from TR600023 where codigo=%1 and tipo=%2 and orden=%3 "
                                            "and campo='%4'")
                                 .arg(codigo)
                                 .arg(tipo)
                                 .arg(orden)
                                 .arg(campo));
    }

    std::unique_ptr<Tdatos> d;
};

TEST(TrozosDatos, CortaElTextoCodificadoEnTrozosDe240)
{
    struct Caso {
        QString texto;
        QList<int> largos;
    };
    const QString a232(232, QLatin1Char('a'));
    const Caso casos[] = {
        {QString(), {0}},                                      // an empty text still gives one chunk
        {QString(240, QLatin1Char('x')), {240}},
        {QString(241, QLatin1Char('x')), {240, 1}},
        {a232 + QStringLiteral("\r\n"), {240}},                // 232 + "#13;#10;"
        {QString(60, QLatin1Char(' ')), {240}},                // every blank is four characters
        {QString(61, QLatin1Char(' ')), {240, 4}},
        // a character outside the basic plane never stands split between two chunks
        {QString(239, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x9A\x9A"), {239, 2}},
    };
    for (const Caso& c : casos) {
        const QStringList t = Tdatos::trozos(c.texto);
        QList<int> largos;
        for (const QString& s : t)
            largos << s.size();
        EXPECT_EQ(largos, c.largos) << c.texto.size();
    }
}

TEST_P(DatosImpresion, LosTrozosGuardadosSeLeenComoElTextoEscrito)
{
    // "#13;" cut in two by the chunk boundary: 238 letters, then a carriage return.
    const QString corte = QString(238, QLatin1Char('a')) + QStringLiteral("\rb");
    const QString raros = QStringLiteral("O'Brien \"comillas\" C:\\carpeta\\ta\tb\r\nMercadería ñandú 🚚 <&>");
    // What a list of values written together must keep apart: braces, commas, a quoted NULL.
    const QString llaves = QStringLiteral(" {a,b}, NULL \\\" } ,\"\" ");
    guardo(7, 2, 0,
           {{QStringLiteral("CAMPO1-0"), QString()},
            {QStringLiteral("CAMPO2-0"), QString(232, QLatin1Char('x'))},
            {QStringLiteral("CAMPO3-0"), QString(233, QLatin1Char('x'))},
            {QStringLiteral("CAMPO4-0"), corte},
            {QStringLiteral("CAMPO5-0"), raros},
            {QStringLiteral("CAMPO6-0"), QStringLiteral("uno#32;dos")},
            {QStringLiteral("CAMPO7-0"), llaves},
            {QStringLiteral("CAMPO8-0"), QStringLiteral("NULL")}});
    EXPECT_EQ(trozos_de(7, 2, 0, QStringLiteral("CAMPO1-0")), 1);
    EXPECT_EQ(trozos_de(7, 2, 0, QStringLiteral("CAMPO2-0")), 1);
    EXPECT_EQ(trozos_de(7, 2, 0, QStringLiteral("CAMPO3-0")), 2);
    EXPECT_EQ(filas(mic(), QStringLiteral("select texto from TR600023 where codigo=7 and campo='CAMPO4-0' "
                                          "and orden_texto=1"))
                  .value(0)
                  .left(2),
              QStringLiteral("3;"));

    Tdatos x(mic(), dna());
    x.cargo(2, 7, 0);
    ASSERT_EQ(x.Count(), 8);
    EXPECT_EQ(x.get_item(0)->nombre, QStringLiteral("CAMPO1-0"));
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO1-0"))->datos, QStringList{QString()});
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO3-0"))->datos, QStringList{QString(233, QLatin1Char('x'))});
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO4-0"))->datos, QStringList{corte});
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO5-0"))->datos, QStringList{raros});
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO7-0"))->datos, QStringList{llaves});
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO8-0"))->datos, QStringList{QStringLiteral("NULL")});
    // the text "#32;" typed by a user reads back as a blank
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO6-0"))->datos, QStringList{QStringLiteral("uno dos")});
    // names are exact
    EXPECT_EQ(x.get_campo(QStringLiteral("campo5-0")), nullptr);
    EXPECT_EQ(x.codigo, 7);
    EXPECT_EQ(x.tipo, 2);

    // A sheet without rows: an empty collection with that sheet's keys.
    x.cargo(2, 8, 0);
    EXPECT_EQ(x.Count(), 0);
    EXPECT_EQ(x.codigo, 8);
}

TEST_P(DatosImpresion, CargarYGuardarSinCambiosDejaLasMismasFilas)
{
    guardo(3, 2, 0,
           {{QStringLiteral("CAMPO11-0"), QStringLiteral("linea 1\r\nlinea 2\r\n") + QString(300, QLatin1Char('z'))},
            {QStringLiteral("CAMPO2-0"), QStringLiteral("CRT-1")}});
    const QStringList antes = filas_de(3);
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        d->cargo(2, 3, 0);
        d->salvo();
    }
    EXPECT_EQ(filas_de(3), antes);
}

TEST_P(DatosImpresion, HojasDeCualquierCantidadDeTrozosSeGuardanEnteras)
{
    // The rows go in batches and smaller statements for the rest, kept on the connection
    // between saves: every count must store each chunk once, in its place. A server takes the
    // save in one message up to the values a message holds; more rows go statement by statement.
    for (const int campos : {1, 99, 100, 101, 227, 3, 164, 1500}) {
        SCOPED_TRACE(campos);
        QList<QPair<QString, QString>> hoja;
        for (int c = 0; c < campos; ++c)
            hoja.append({QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0')), QStringLiteral("v%1").arg(c)});
        // the last field takes two chunks
        hoja.last().second = QString(250, QLatin1Char('z'));
        guardo(12, 2, 0, hoja);
        d->salvo_hojas(13, 2, 0, {});   // an empty sheet list: nothing to insert
        EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600023 where codigo=12")), campos + 1);
        d->cargo(2, 12, 0);
        ASSERT_EQ(d->Count(), campos);
        for (int c = 0; c < campos; ++c)
            ASSERT_EQ(d->get_item(c)->datos, QStringList{hoja[c].second}) << c;
    }
}

TEST_P(DatosImpresion, GuardarLaCaratulaQuitaLasHojasDeContinuacionYUnaHojaNoTocaOtras)
{
    guardo(5, 1, 0, {{QStringLiteral("CAMPO5-0"), QStringLiteral("1/4")}});
    for (int hoja = 1; hoja <= 3; ++hoja)
        guardo(5, 3, hoja, {{QStringLiteral("CAMPO5-0"), QStringLiteral("%1/4").arg(hoja + 1)}});
    guardo(6, 3, 1, {{QStringLiteral("CAMPO5-0"), QStringLiteral("otro")}});   // another manifest
    guardo(5, 2, 0, {{QStringLiteral("CAMPO5-0"), QStringLiteral("un CRT con la misma clave")}});

    // A continuation sheet rewrites only itself.
    guardo(5, 3, 2, {{QStringLiteral("CAMPO9-0"), QStringLiteral("nuevo")}});
    EXPECT_EQ(texto_de(5, 3, 1, QStringLiteral("CAMPO5-0")), QStringLiteral("2/4"));
    EXPECT_EQ(texto_de(5, 3, 2, QStringLiteral("CAMPO5-0")), QStringLiteral("<ninguno>"));
    EXPECT_EQ(texto_de(5, 3, 3, QStringLiteral("CAMPO5-0")), QStringLiteral("4/4"));

    // The cover removes every continuation sheet of its manifest, nothing else.
    en_mic(QStringLiteral("insert into TR600023 (codigo,tipo,orden,campo,texto,orden_texto) "
                          "values (5,4,1,'CAMPO5-0B','x',0)"));
    guardo(5, 1, 0, {{QStringLiteral("CAMPO5-0"), QStringLiteral("1/1")}});
    EXPECT_EQ(filas_de(5), (QStringList{QStringLiteral("1|0|CAMPO5-0|0|1/1#13;#10;"),
                                        QStringLiteral("2|0|CAMPO5-0|0|un#32;CRT#32;con#32;la#32;misma#32;clave#13;#10;")}));
    EXPECT_EQ(filas_de(6).size(), 1);
    EXPECT_TRUE(d->Existen_Datos_Cargados(3, 6));
    EXPECT_FALSE(d->Existen_Datos_Cargados(3, 5));
    EXPECT_TRUE(d->Existen_Datos_Cargados(1, 5));
}

TEST_P(DatosImpresion, LasHojasLeidasJuntasSonLasDeCadaHojaLeidaSola)
{
    const QString largo = QStringLiteral("linea 1\r\n\tlinea 2 ") + QString(300, QLatin1Char('z'));
    guardo(5, 1, 0, {{QStringLiteral("CAMPO5-0"), QStringLiteral("1/3")}, {QStringLiteral("CAMPO9-0"), largo}});
    guardo(5, 3, 1, {{QStringLiteral("CAMPO5-0"), QStringLiteral("2/3")}, {QStringLiteral("CAMPO30-0B"), largo}});
    guardo(5, 3, 2, {{QStringLiteral("CAMPO5-0"), QStringLiteral("3/3")}});
    guardo(5, 2, 0, {{QStringLiteral("CAMPO5-0"), QStringLiteral("un CRT con la misma clave")}});
    guardo(6, 3, 1, {{QStringLiteral("CAMPO5-0"), QStringLiteral("otro manifiesto")}});
    const auto hoja = [](const Tdatos& x) {
        QStringList r{QStringLiteral("%1/%2/%3").arg(x.codigo).arg(x.tipo).arg(x.orden)};
        for (int i = 0; i < x.Count(); ++i)
            r << x.get_item(i)->nombre + QLatin1Char('=') + x.get_item(i)->datos.join(QLatin1Char('|'));
        return r;
    };
    Tdatos sola(mic(), dna());
    HojasDocumento juntas(*d, 1, 5);
    for (const auto& [tipo, orden] : {std::pair{1, 0}, {3, 1}, {3, 2}, {3, 3}}) {
        SCOPED_TRACE(orden);
        sola.cargo(tipo, 5, orden);
        juntas.cargo(tipo, orden);
        EXPECT_EQ(hoja(*d), hoja(sola));
    }
    EXPECT_EQ(d->get_campo(QStringLiteral("CAMPO5-0")), nullptr);      // sheet 3 does not exist
    juntas.cargo(3, 1);
    EXPECT_EQ(d->get_campo(QStringLiteral("CAMPO30-0B"))->datos, QStringList{largo});
    // Only the manifest's sheets: not its CRT namesake, not another manifest's.
    juntas.cargo(2, 0);
    EXPECT_EQ(d->Count(), 0);

    // A later print reads the sheets again.
    guardo(5, 3, 2, {{QStringLiteral("CAMPO5-0"), QStringLiteral("cambiada")}});
    HojasDocumento otra(*d, 1, 5);
    otra.cargo(3, 2);
    EXPECT_EQ(d->get_campo(QStringLiteral("CAMPO5-0"))->datos, QStringList{QStringLiteral("cambiada")});
    HojasDocumento crt(*d, 2, 5);
    crt.cargo(2, 0);
    EXPECT_EQ(d->get_campo(QStringLiteral("CAMPO5-0"))->datos, QStringList{QStringLiteral("un CRT con la misma clave")});
}

TEST_P(DatosImpresion, UnNombreDeCampoLargoSeRechazaSinTocarLaHoja)
{
    guardo(9, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("queda")}});
    d->cargo(2, 9, 0);
    d->add_campo(QString(51, QLatin1Char('N'))).datos = QStringList{QStringLiteral("x")};
    try {
        d->salvo();
        FAIL() << "se esperaba un error";
    } catch (const ErrorBD&) {
        FAIL() << "el nombre llegó a la base";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("50"))) << e.texto().toStdString();
    }
    EXPECT_EQ(texto_de(9, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("queda"));
    EXPECT_THROW(d->seteo_dato_enImpresion(9, 2, QString(51, QLatin1Char('N')), QStringLiteral("x")), ErrorBase);
}

TEST_P(DatosImpresion, UnaReescrituraQueFallaDejaLaHojaAnterior)
{
    guardo(4, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("viejo")}, {QStringLiteral("CAMPO2-0"), QStringLiteral("b")}});
    const QStringList antes = filas_de(4);
    // The database refuses one field after the delete and the first inserts ran.
    if (es_postgres())
        en_mic(QStringLiteral("alter table TR600023 add constraint sin_falla check (campo <> 'FALLA')"));
    else
        en_mic(QStringLiteral("create trigger sin_falla before insert on TR600023 when new.campo = 'FALLA' "
                              "begin select raise(abort, 'falla'); end"));
    d->cargo(2, 4, 0);
    d->get_campo(QStringLiteral("CAMPO1-0"))->datos = QStringList{QStringLiteral("nuevo")};
    d->add_campo(QStringLiteral("FALLA"));
    EXPECT_THROW(d->salvo(), ErrorBD);
    EXPECT_EQ(filas_de(4), antes);
}

// Inside a GuardadoEnLaTransaccion a save writes in its owner's open transaction, which keeps or
// undoes it with the rest; with none open it commits on its own. Once the scope ends, a save that
// fails inside a caller's transaction again undoes only itself.
TEST_P(DatosImpresion, EnLaTransaccionDeSuDuenoLasHojasQuedanOSeVanConElla)
{
    const QString texto = QStringLiteral("ñandú \"ó\" 'x' 🚚");
    guardo(21, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("antes")}});
    guardo(23, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("queda")}});
    const QStringList antes = filas_de(21);
    if (es_postgres())
        en_mic(QStringLiteral("alter table TR600023 add constraint sin_falla check (campo <> 'FALLA')"));
    else
        en_mic(QStringLiteral("create trigger sin_falla before insert on TR600023 when new.campo = 'FALLA' "
                              "begin select raise(abort, 'falla'); end"));
    {
        const GuardadoEnLaTransaccion en_la_transaccion;
        guardo(22, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("sola")}});   // no transaction open
        {
            Transaccion tx(mic());
            guardo(21, 2, 0, {{QStringLiteral("CAMPO1-0"), texto}});
            EXPECT_EQ(texto_de(21, 2, 0, QStringLiteral("CAMPO1-0")), texto);
            tx.rollback();
        }
        EXPECT_EQ(filas_de(21), antes);
        {
            Transaccion tx(mic());
            guardo(21, 2, 0, {{QStringLiteral("CAMPO1-0"), texto}});
            tx.commit();
        }
        EXPECT_EQ(texto_de(21, 2, 0, QStringLiteral("CAMPO1-0")), texto);
        // A failing save: the owner undoes it with what it wrote before.
        {
            Transaccion tx(mic());
            guardo(21, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("otro")}});
            EXPECT_THROW(guardo(23, 2, 0, {{QStringLiteral("FALLA"), QStringLiteral("x")}}), ErrorBD);
            tx.rollback();
        }
        EXPECT_EQ(texto_de(21, 2, 0, QStringLiteral("CAMPO1-0")), texto);
        EXPECT_EQ(texto_de(23, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("queda"));
    }
    EXPECT_EQ(texto_de(22, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("sola"));
    // The scope ended: a failing save undoes only itself and the caller's transaction goes on.
    {
        Transaccion tx(mic());
        guardo(21, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("luego")}});
        EXPECT_THROW(guardo(23, 2, 0, {{QStringLiteral("FALLA"), QStringLiteral("x")}}), ErrorBD);
        guardo(22, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("tras la falla")}});
        tx.commit();
    }
    EXPECT_EQ(texto_de(21, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("luego"));
    EXPECT_EQ(texto_de(22, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("tras la falla"));
    EXPECT_EQ(texto_de(23, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("queda"));
}

TEST_P(DatosImpresion, LasHojasRetenidasQuedanComoGuardadasUnaPorUna)
{
    // Several documents' saves held and written together leave the rows that saving each in turn
    // leaves: a later save of a sheet replaces its held rows as it replaces stored ones, a cover's
    // replaces its manifest's held and stored continuation sheets, and a read through the same
    // object meets what is held.
    guardo(7, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("guardado")}});
    guardo(8, 3, 5, {{QStringLiteral("CAMPO5-0"), QStringLiteral("vieja")}});
    guardo(9, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("otro documento")}});
    // A CRT of the manifest's key is a document of its own, and a continuation sheet saved
    // without its cover replaces only itself.
    guardo(8, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("crt viejo")}});
    guardo(10, 3, 1, {{QStringLiteral("CAMPO5-0"), QStringLiteral("vieja sin caratula")}});
    guardo(10, 3, 2, {{QStringLiteral("CAMPO5-0"), QStringLiteral("queda")}});
    const auto hoja = [&](int codigo, int tipo, int orden, const QString& campo, const QString& texto) {
        d->inicializar();
        d->codigo = codigo;
        d->tipo = tipo;
        d->orden = orden;
        d->add_campo(campo).datos = QStringList{texto, texto + QString(300, QLatin1Char('x'))};
        d->salvo();
    };
    QString leido;
    const auto serie = [&] {
        hoja(7, 2, 0, QStringLiteral("CAMPO1-0"), QStringLiteral("A"));
        hoja(8, 3, 1, QStringLiteral("CAMPO5-0"), QStringLiteral("cont 1"));
        hoja(8, 3, 2, QStringLiteral("CAMPO5-0"), QStringLiteral("cont 2"));
        hoja(7, 2, 0, QStringLiteral("CAMPO2-0"), QStringLiteral("B"));
        hoja(8, 1, 0, QStringLiteral("CAMPO5-0"), QStringLiteral("tapa"));
        hoja(8, 3, 1, QStringLiteral("CAMPO5-0"), QStringLiteral("nueva"));
        hoja(8, 2, 0, QStringLiteral("CAMPO1-0"), QStringLiteral("crt nuevo"));
        hoja(10, 3, 1, QStringLiteral("CAMPO5-0"), QStringLiteral("cont sin caratula"));
        d->cargo(2, 7, 0);
        leido = d->get_campo(QStringLiteral("CAMPO2-0")) ? d->get_campo(QStringLiteral("CAMPO2-0"))->datos.join(QLatin1Char('|'))
                                                         : QString();
        hoja(7, 2, 0, QStringLiteral("CAMPO3-0"), QStringLiteral("C"));
    };
    const auto guardadas = [&] {
        return ordenadas(filas(mic(), QStringLiteral("select codigo, tipo, orden, campo, orden_texto, texto from TR600023")));
    };
    const QStringList antes = guardadas();
    QStringList una_por_una;
    {
        const GuardadoEnLaTransaccion en_la_transaccion;
        Transaccion tx(mic());
        serie();
        una_por_una = guardadas();
        tx.rollback();
    }
    ASSERT_EQ(guardadas(), antes);
    ASSERT_EQ(leido, QStringLiteral("B\r\nB") + QString(300, QLatin1Char('x')));
    leido.clear();
    {
        const GuardadoEnLaTransaccion en_la_transaccion;
        Transaccion tx(mic());
        RetengoValores juntos(*d);
        serie();
        juntos.escribo();
        EXPECT_EQ(guardadas(), una_por_una);
        tx.commit();
    }
    EXPECT_EQ(leido, QStringLiteral("B\r\nB") + QString(300, QLatin1Char('x')));
    EXPECT_EQ(guardadas(), una_por_una);
    const auto escrito = [](const QString& texto) {
        return texto + QStringLiteral("\r\n") + texto + QString(300, QLatin1Char('x'));
    };
    EXPECT_EQ(texto_de(10, 3, 1, QStringLiteral("CAMPO5-0")), escrito(QStringLiteral("cont sin caratula")));
    EXPECT_EQ(texto_de(10, 3, 2, QStringLiteral("CAMPO5-0")), QStringLiteral("queda"));
    EXPECT_EQ(texto_de(8, 2, 0, QStringLiteral("CAMPO1-0")), escrito(QStringLiteral("crt nuevo")));
    EXPECT_EQ(texto_de(8, 3, 1, QStringLiteral("CAMPO5-0")), escrito(QStringLiteral("nueva")));
    EXPECT_EQ(texto_de(8, 3, 5, QStringLiteral("CAMPO5-0")), QStringLiteral("<ninguno>"));

    // Held saves that end without being written (their owner's work failed) are forgotten: a
    // later save through the same object does not write them.
    {
        const GuardadoEnLaTransaccion en_la_transaccion;
        Transaccion tx(mic());
        RetengoValores juntos(*d);
        hoja(9, 2, 0, QStringLiteral("CAMPO1-0"), QStringLiteral("perdido"));
        tx.rollback();
    }
    hoja(7, 2, 0, QStringLiteral("CAMPO3-0"), QStringLiteral("C"));
    EXPECT_EQ(texto_de(9, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("otro documento"));
    EXPECT_EQ(guardadas(), una_por_una);
}

TEST_P(DatosImpresion, LasHojasGuardadasJuntasQuedanComoGuardadasUnaPorUna)
{
    // The sheet editor's save of a manifest: the cover and its continuation sheets, each loaded in
    // an object of its own, saved together in the editor's transaction. The rows equal those of
    // each sheet's salvo in turn: a stored sheet the save does not carry is gone with the cover,
    // the CRT of the same key stays, and a failure leaves, once the transaction is undone, what
    // was stored.
    guardo(30, 1, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("tapa vieja")}});
    for (int o = 1; o <= 3; ++o)
        guardo(30, 3, o, {{QStringLiteral("CAMPO5-0"), QStringLiteral("cont vieja %1").arg(o)}});
    guardo(30, 2, 0, {{QStringLiteral("CAMPO1-0"), QStringLiteral("el crt 30")}});
    std::vector<std::unique_ptr<Tdatos>> hojas;
    for (const auto& [tipo, orden] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{3, 2}}) {
        auto& x = *hojas.emplace_back(std::make_unique<Tdatos>(mic(), dna()));
        x.cargo(tipo, 30, orden);
        x.add_campo(QStringLiteral("CAMPO9-0")).datos =
            QStringList{QStringLiteral("hoja %1 \"ñ\"").arg(orden), QString(500, QLatin1Char('y'))};
    }
    const auto todas = [&] {
        return ordenadas(
            filas(mic(), QStringLiteral("select codigo, tipo, orden, campo, orden_texto, texto from TR600023")));
    };
    const QStringList antes = todas();
    QStringList una_por_una;
    {
        Transaccion tx(mic());
        for (const auto& x : hojas)
            x->salvo();
        una_por_una = todas();
        tx.rollback();
    }
    ASSERT_EQ(todas(), antes);
    ASSERT_NE(una_por_una, antes);
    ASSERT_FALSE(una_por_una.join(QLatin1Char('\n')).contains(QLatin1String("cont vieja 3")));

    // Failing: a field name too long raises while sheets are handed over; the database refuses a
    // row when they are written. Undone, the stored rows are as they were, and nothing held is
    // written by a later save through the same object.
    if (es_postgres())
        en_mic(QStringLiteral("alter table TR600023 add constraint sin_falla check (campo <> 'FALLA')"));
    else
        en_mic(QStringLiteral("create trigger sin_falla before insert on TR600023 when new.campo = 'FALLA' "
                              "begin select raise(abort, 'falla'); end"));
    Tdatos mala(mic(), dna());
    for (const auto& [campo, error] : {std::pair{QString(Tdatos::kLargoNombre + 1, QLatin1Char('N')), false},
                                       std::pair{QStringLiteral("FALLA"), true}}) {
        SCOPED_TRACE(campo.toStdString());
        mala.inicializar();
        mala.codigo = 30;
        mala.tipo = 3;
        mala.orden = 4;
        mala.add_campo(campo).datos = QStringList{QStringLiteral("x")};
        {
            Transaccion tx(mic());
            GuardoHojasJuntas juntas(*hojas[0]);
            for (const auto& x : hojas)
                juntas.agrego(*x);
            if (error) {
                juntas.agrego(mala);
                EXPECT_THROW(juntas.escribo(), ErrorBD);
            } else {
                EXPECT_THROW(juntas.agrego(mala), ErrorBase);
            }
            tx.rollback();
        }
        EXPECT_EQ(todas(), antes);
        // A read through the writer first writes what it holds: nothing is left.
        EXPECT_TRUE(hojas[0]->Existen_Datos_Cargados(1, 30));
        EXPECT_EQ(todas(), antes);
    }

    {
        Transaccion tx(mic());
        GuardoHojasJuntas juntas(*hojas[0]);
        for (const auto& x : hojas)
            juntas.agrego(*x);
        EXPECT_EQ(todas(), antes) << "written before escribo";
        juntas.escribo();
        EXPECT_EQ(todas(), una_por_una);
        tx.commit();
    }
    EXPECT_EQ(todas(), una_por_una);

    // Without a transaction open each sheet is saved as it is handed over.
    mic().ejecuto(QStringLiteral("delete from TR600023 where codigo = 30 and tipo <> 2"));
    {
        GuardoHojasJuntas juntas(*hojas[0]);
        juntas.agrego(*hojas[0]);
        EXPECT_EQ(texto_de(30, 1, 0, QStringLiteral("CAMPO9-0")),
                  Tdatos::texto_en_hoja(hojas[0]->get_campo(QStringLiteral("CAMPO9-0"))->texto()));
        for (size_t i = 1; i < hojas.size(); ++i)
            juntas.agrego(*hojas[i]);
        juntas.escribo();
    }
    EXPECT_EQ(todas(), una_por_una);
}

TEST_P(DatosImpresion, LosEscritoresEnSitioReemplazanElCampoEnCadaHojaQueLoTiene)
{
    const QString largo = QString(300, QLatin1Char('9'));   // two chunks
    guardo(10, 1, 0, {{QStringLiteral("CAMPO4-0"), QStringLiteral("viejo")}, {QStringLiteral("CAMPO6-0"), largo}});
    guardo(10, 3, 1, {{QStringLiteral("CAMPO4-0"), largo}, {QStringLiteral("CAMPO6-0"), QStringLiteral("f")}});
    guardo(10, 3, 2, {{QStringLiteral("CAMPO7-0"), QStringLiteral("sin numero")}});
    guardo(10, 2, 0, {{QStringLiteral("CAMPO4-0"), QStringLiteral("crt")}});

    const QString numero = QStringLiteral("UY") + QString(250, QLatin1Char('1'));   // longer than a chunk
    d->seteo_numDNA_enImpresion(10, 1, numero);
    d->seteo_fecEmision_enImpresion(10, 1, QStringLiteral("15/03/2024"));
    EXPECT_EQ(texto_de(10, 1, 0, QStringLiteral("CAMPO4-0")), numero);
    EXPECT_EQ(texto_de(10, 3, 1, QStringLiteral("CAMPO4-0")), numero);
    EXPECT_EQ(trozos_de(10, 3, 1, QStringLiteral("CAMPO4-0")), 2);
    EXPECT_EQ(texto_de(10, 1, 0, QStringLiteral("CAMPO6-0")), QStringLiteral("15/03/2024"));
    EXPECT_EQ(trozos_de(10, 1, 0, QStringLiteral("CAMPO6-0")), 1);
    EXPECT_EQ(texto_de(10, 3, 1, QStringLiteral("CAMPO6-0")), QStringLiteral("15/03/2024"));
    // a sheet without the field and the CRT of the same key are left alone
    EXPECT_EQ(texto_de(10, 3, 2, QStringLiteral("CAMPO4-0")), QStringLiteral("<ninguno>"));
    EXPECT_EQ(texto_de(10, 2, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("crt"));

    // Any field of one kind; a blank name writes nothing.
    d->seteo_dato_enImpresion(10, 2, QStringLiteral("CAMPO4-0"), QStringLiteral("nuevo 'crt'"));
    EXPECT_EQ(texto_de(10, 2, 0, QStringLiteral("CAMPO4-0")), QStringLiteral("nuevo 'crt'"));
    const QStringList antes = filas_de(10);
    d->seteo_dato_enImpresion(10, 2, QStringLiteral("  "), QStringLiteral("x"));
    // A document without stored values gets nothing.
    d->seteo_numDNA_enImpresion(11, 1, QStringLiteral("UY1"));
    EXPECT_EQ(filas_de(10), antes);
    EXPECT_TRUE(filas_de(11).isEmpty());
}

TEST_P(DatosImpresion, LaCopiaDeUnCrtLlevaSusValoresConElNumeroNuevo)
{
    guardo(20, 2, 0, {{QStringLiteral("CAMPO2-0"), QStringLiteral("UY001")}, {QStringLiteral("CAMPO8-0"), QStringLiteral("carga")}});
    copio_datos_impresion_crt(*d, 20, 21, QStringLiteral("UY002"));
    EXPECT_EQ(texto_de(21, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("UY002"));
    EXPECT_EQ(texto_de(21, 2, 0, QStringLiteral("CAMPO8-0")), QStringLiteral("carga"));
    EXPECT_EQ(texto_de(20, 2, 0, QStringLiteral("CAMPO2-0")), QStringLiteral("UY001"));
    copio_datos_impresion_crt(*d, 30, 31, QStringLiteral("UY003"));     // nothing stored: nothing copied
    EXPECT_TRUE(filas_de(31).isEmpty());

    // The raw copy keeps the encoded chunks.
    Tdatos x(mic(), dna());
    x.copia_limpia_deDatos(2, 0, 20, 40);
    EXPECT_EQ(x.codigo, 40);
    EXPECT_EQ(x.get_campo(QStringLiteral("CAMPO8-0"))->datos, QStringList{QStringLiteral("carga#13;#10;")});
}

// The SQL trace and the change stamps change nothing the print values' writers store: with each
// of them on a sheet's save stores the same rows as with both off, the trace holds the statements
// that deleted and wrote them with their values, and the table gets its stamp; a field written in
// place goes the same way.
TEST_P(DatosImpresion, ConTrazaYEstampasSeGuardaLoMismo)
{
    struct Caso { const char* nombre; bool traza; bool estampas; };
    const Caso casos[] = {
        {"sin nada", false, false}, {"traza", true, false}, {"estampas", false, true}, {"ambas", true, true},
    };
    creo_tabla_de_sellos(mic());
    QStringList referencia;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Tdatos x(mic(), dna());
        x.cons.log = c.traza;
        x.cons.ValidarUpdate = c.estampas;
        const auto en_traza = [](const char* inicio, const QString& valor) {
            const QStringList traza = traza_sql();
            return std::any_of(traza.begin(), traza.end(), [&](const QString& l) {
                return l.startsWith(QLatin1String(inicio), Qt::CaseInsensitive) && l.contains(valor);
            });
        };
        const auto estampada = [&] {
            return entero(mic(), QStringLiteral("select count(*) from TABLESUPDATE where tabla = 'TR600023' "
                                                "and vigencia <> ''")) == 1;
        };
        const auto limpio = [&] {
            borro_traza_sql();
            mic().ejecuto(QStringLiteral("delete from TABLESUPDATE"));
        };

        limpio();
        x.codigo = 70;
        x.tipo = 2;
        x.orden = 0;
        x.add_campo(QStringLiteral("CAMPO1-0")).datos = QStringList{QStringLiteral("UNO'A'")};
        x.add_campo(QStringLiteral("CAMPO2-0")).datos = QStringList{QString(300, QLatin1Char('z'))};
        x.salvo();
        const QStringList guardadas = filas_de(70);
        if (referencia.isEmpty())
            referencia = guardadas;
        EXPECT_EQ(guardadas, referencia);
        EXPECT_EQ(en_traza("delete from TR600023", QStringLiteral("70")), c.traza);
        EXPECT_EQ(en_traza("insert into TR600023", QStringLiteral("UNO''A''")), c.traza);
        EXPECT_EQ(estampada(), c.estampas);

        limpio();
        x.seteo_dato_enImpresion(70, 2, QStringLiteral("CAMPO1-0"), QStringLiteral("DOS"));
        EXPECT_EQ(texto_de(70, 2, 0, QStringLiteral("CAMPO1-0")), QStringLiteral("DOS"));
        EXPECT_EQ(en_traza("delete from TR600023", QStringLiteral("CAMPO1-0")), c.traza);
        EXPECT_EQ(en_traza("insert into TR600023", QStringLiteral("'DOS")), c.traza);
        EXPECT_EQ(estampada(), c.estampas);
        mic().ejecuto(QStringLiteral("delete from TR600023 where codigo = 70"));
    }
}

TEST_P(DatosImpresion, DosPuestosGuardandoLaMismaHojaDejanUnConjuntoEntero)
{
    constexpr int kVueltas = 12;
    std::atomic<int> fallos{0};
    auto puesto = [&](int p) {
        auto c = otra_conexion();
        if (!c) {
            ++fallos;
            return;
        }
        try {
            Tdatos x(*c, *c);
            for (int v = 0; v < kVueltas; ++v) {
                x.inicializar();
                x.codigo = 50;
                x.tipo = 3;
                x.orden = 1;
                for (int f = 0; f < 8; ++f)
                    x.add_campo(QStringLiteral("P%1-%2").arg(p).arg(f)).datos =
                        QStringList{QString(300, QLatin1Char('a' + p))};
                x.salvo();
            }
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << e.texto().toStdString();
            ++fallos;
        }
    };
    {
        std::thread a(puesto, 0), b(puesto, 1);
        a.join();
        b.join();
    }
    ASSERT_EQ(fallos, 0);
    d->cargo(3, 50, 1);
    ASSERT_EQ(d->Count(), 8);
    const QString prefijo = d->get_item(0)->nombre.left(2);
    for (int i = 0; i < d->Count(); ++i) {
        EXPECT_TRUE(d->get_item(i)->nombre.startsWith(prefijo));
        EXPECT_EQ(d->get_item(i)->datos.value(0).size(), 300);
    }
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600023 where codigo=50")), 16);
}

// A save locks its document, not the table: while one workstation's transaction holds CRT 60's
// print values, another saves CRT 61 and the manifest of key 60 (a document of its own) without
// waiting (its lock time-out never fires), and its save of CRT 60 waits on that document's lock,
// then completes once the first ends.
// (SQLite lets one writer at a time into the whole database: nothing to show there.)
TEST_P(DatosImpresion, ElGuardadoBloqueaSuDocumentoYNoLaTabla)
{
    if (!es_postgres())
        GTEST_SKIP() << "SQLite admite un solo escritor en toda la base";
    const auto hoja = [](Tdatos& x, int codigo, QChar letra, int tipo = 2) {
        x.inicializar();
        x.codigo = codigo;
        x.tipo = tipo;
        x.orden = 0;
        for (int f = 0; f < 3; ++f)
            x.add_campo(QStringLiteral("CAMPO%1-0").arg(f)).datos = QStringList{QString(10, letra)};
        x.salvo();
    };
    auto primera = otra_conexion();
    auto segunda = otra_conexion();
    ASSERT_TRUE(primera && segunda);
    Tdatos de_primera(*primera, *primera);
    Tdatos de_segunda(*segunda, *segunda);
    Transaccion abierta(*primera);
    hoja(de_primera, 60, QLatin1Char('a'));     // document 60 stays locked until `abierta` ends

    // Other documents: no lock wait at all, so a short lock time-out cannot fire.
    segunda->ejecuto(QStringLiteral("SET lock_timeout = '1s'"));
    for (const auto& [codigo, tipo] : {std::pair{61, 2}, std::pair{60, 1}}) {
        try {
            hoja(de_segunda, codigo, QLatin1Char('b'), tipo);
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << "el guardado del documento " << codigo << " de tipo " << tipo
                          << " esperó: " << e.texto().toStdString();
        }
    }
    // The same document: the lock time-out is what ends its wait.
    EXPECT_THROW(hoja(de_segunda, 60, QLatin1Char('b')), ErrorBD);
    segunda->ejecuto(QStringLiteral("SET lock_timeout = 0"));

    // And without a time-out it waits on that document's lock, then goes on.
    std::atomic<int> pid{0};
    std::atomic<bool> hecho{false};
    std::thread tercera([&] {
        auto c = otra_conexion();
        if (!c) {
            pid = -1;
            return;
        }
        try {
            pid = entero(*c, QStringLiteral("select pg_backend_pid()"));
            Tdatos x(*c, *c);
            hoja(x, 60, QLatin1Char('c'));
        } catch (const ErrorBase& e) {
            ADD_FAILURE() << e.texto().toStdString();
        }
        hecho = true;
    });
    const auto esperando = [&] {
        return pid > 0
               && entero(mic(), QStringLiteral("select count(*) from pg_locks where pid = %1 and locktype = 'advisory' "
                                               "and not granted")
                                    .arg(pid.load()))
                      == 1;
    };
    EXPECT_ESPERA(esperando() || hecho.load()) << "the third workstation's save";
    EXPECT_FALSE(hecho.load()) << "a save of the same document did not wait for the open one";
    abierta.commit();
    EXPECT_ESPERA(hecho.load());
    tercera.join();
    EXPECT_EQ(texto_de(60, 2, 0, QStringLiteral("CAMPO0-0")), QString(10, QLatin1Char('c')));
    EXPECT_EQ(texto_de(61, 2, 0, QStringLiteral("CAMPO0-0")), QString(10, QLatin1Char('b')));
    EXPECT_EQ(texto_de(60, 1, 0, QStringLiteral("CAMPO0-0")), QString(10, QLatin1Char('b')));
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600023 where codigo = 60")), 6);
}

INSTANCIO_MOTORES(DatosImpresion);

}  // namespace
