// Loading and saving a CRT with its lines, long descriptions and line images: what is stored,
// what comes back, and what a failed save leaves behind.
#include "crt_prueba.h"


#include "database/dbobj.h"
#include "crt/lineas_crt.h"
#include "base/fechas.h"
#include "support/traza_prueba.h"
#include "support/utiles_prueba.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <thread>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

const QString kError = QStringLiteral("Ocurrieron errores al intentar guardar el crt. Error: ");

// Every header field with a value of its own.
void lleno_cabezal(crt& c)
{
    c.Numero = QStringLiteral("UY-0001/24");
    c.empresa = 3;
    c.Monto_Flete = 1234.5;
    c.Monto_Seguro = 10.25;
    c.Prorrateo_Flete = 1;
    c.Prorrateo_Seguro = 2;
    c.consignatario = 11;
    c.remitente = 12;
    c.destinatario = 13;
    c.PaisOrigen = 858;
    c.PaisDestino = 32;
    c.numero_dna = 4455;
    c.peligrosa = true;
    c.destinatario_transito = 14;
    c.operacion = QStringLiteral("M");
    c.transito = true;
    c.destino = 77;
    c.imagen = 5;
    c.imagen_numerada = 4;
    c.origen_mercaderia = 76;
    c.aduana_destino = 9;
    c.aduana_origen = -2;
    c.notificar = 15;
    c.lugar_emision = QStringLiteral("MONTEVIDEO");
    c.lugar_carga = QStringLiteral("O'HIGGINS 1234");
    c.lugar_flete = QStringLiteral("BUENOS AIRES & LA PLATA");
    c.fecha_carga = QDate(2024, 2, 29);
    c.fecha_creado = QDate(2024, 3, 1);
    c.fecha_emision = QDate(2024, 3, 2);
    c.porc_nacional = 10.1;
    c.porc_internacional = 64.1;
    c.porc_cruce = 25.8;
    c.condicion = QStringLiteral("FOB");
    c.decl_valor = 999.99;
    c.decl_condicion = QStringLiteral("CIF");
    c.incl_flete = 1.5;
    c.flete_externo = 2.5;
    c.reembolso = 3.5;
    c.factura = QStringLiteral("A-0001 \"B\"");
    c.pagorigennac = true;
    c.pagorigenint = false;
    c.pagorigencru = true;
    c.pagdestinonac = false;
    c.pagdestinoint = true;
    c.pagdestinocru = false;
    c.val_nac_or = 1.25;
    c.val_nac_dest = 2.25;
    c.val_cru_or = 3.25;
    c.val_cru_dest = 4.25;
    c.val_int_or = 5.25;
    c.val_int_dest = 6.25;
    c.monedaFlete = 840;
    c.monedaSeguro = 858;
}

void comparo_cabezal(const crt& a, const crt& b)
{
    EXPECT_EQ(a.Numero, b.Numero);
    EXPECT_EQ(a.empresa, b.empresa);
    EXPECT_DOUBLE_EQ(a.Monto_Flete, b.Monto_Flete);
    EXPECT_DOUBLE_EQ(a.Monto_Seguro, b.Monto_Seguro);
    EXPECT_EQ(a.Prorrateo_Flete, b.Prorrateo_Flete);
    EXPECT_EQ(a.Prorrateo_Seguro, b.Prorrateo_Seguro);
    EXPECT_EQ(a.consignatario, b.consignatario);
    EXPECT_EQ(a.remitente, b.remitente);
    EXPECT_EQ(a.destinatario, b.destinatario);
    EXPECT_EQ(a.PaisOrigen, b.PaisOrigen);
    EXPECT_EQ(a.PaisDestino, b.PaisDestino);
    EXPECT_EQ(a.numero_dna, b.numero_dna);
    EXPECT_EQ(a.peligrosa, b.peligrosa);
    EXPECT_EQ(a.destinatario_transito, b.destinatario_transito);
    EXPECT_EQ(a.operacion, b.operacion);
    EXPECT_EQ(a.transito, b.transito);
    EXPECT_EQ(a.destino, b.destino);
    EXPECT_EQ(a.imagen, b.imagen);
    EXPECT_EQ(a.imagen_numerada, b.imagen_numerada);
    EXPECT_EQ(a.origen_mercaderia, b.origen_mercaderia);
    EXPECT_EQ(a.aduana_destino, b.aduana_destino);
    EXPECT_EQ(a.aduana_origen, b.aduana_origen);
    EXPECT_EQ(a.notificar, b.notificar);
    EXPECT_EQ(a.lugar_emision, b.lugar_emision);
    EXPECT_EQ(a.lugar_carga, b.lugar_carga);
    EXPECT_EQ(a.lugar_flete, b.lugar_flete);
    EXPECT_EQ(a.fecha_carga, b.fecha_carga);
    EXPECT_EQ(a.fecha_creado, b.fecha_creado);
    EXPECT_EQ(a.fecha_emision, b.fecha_emision);
    EXPECT_DOUBLE_EQ(a.porc_nacional, b.porc_nacional);
    EXPECT_DOUBLE_EQ(a.porc_internacional, b.porc_internacional);
    EXPECT_DOUBLE_EQ(a.porc_cruce, b.porc_cruce);
    EXPECT_EQ(a.condicion, b.condicion);
    EXPECT_DOUBLE_EQ(a.decl_valor, b.decl_valor);
    EXPECT_EQ(a.decl_condicion, b.decl_condicion);
    EXPECT_DOUBLE_EQ(a.incl_flete, b.incl_flete);
    EXPECT_DOUBLE_EQ(a.flete_externo, b.flete_externo);
    EXPECT_DOUBLE_EQ(a.reembolso, b.reembolso);
    EXPECT_EQ(a.factura, b.factura);
    EXPECT_EQ(a.pagorigennac, b.pagorigennac);
    EXPECT_EQ(a.pagorigenint, b.pagorigenint);
    EXPECT_EQ(a.pagorigencru, b.pagorigencru);
    EXPECT_EQ(a.pagdestinonac, b.pagdestinonac);
    EXPECT_EQ(a.pagdestinoint, b.pagdestinoint);
    EXPECT_EQ(a.pagdestinocru, b.pagdestinocru);
    EXPECT_DOUBLE_EQ(a.val_nac_or, b.val_nac_or);
    EXPECT_DOUBLE_EQ(a.val_nac_dest, b.val_nac_dest);
    EXPECT_DOUBLE_EQ(a.val_cru_or, b.val_cru_or);
    EXPECT_DOUBLE_EQ(a.val_cru_dest, b.val_cru_dest);
    EXPECT_DOUBLE_EQ(a.val_int_or, b.val_int_or);
    EXPECT_DOUBLE_EQ(a.val_int_dest, b.val_int_dest);
    EXPECT_EQ(a.monedaFlete, b.monedaFlete);
    EXPECT_EQ(a.monedaSeguro, b.monedaSeguro);
}

crt_lin& agrego_linea(crt& c, int linea, double bultos, const QStringList& descripcion)
{
    crt_lin& l = c.add();
    l.linea = linea;
    l.tipobulto = QStringLiteral("CJ");
    l.bultos = bultos;
    l.valor = 100.5 * linea;
    l.valorDeclarado = 90.25 * linea;
    l.pesobruto = 12.345 * linea;
    l.pesoneto = 11.5 * linea;
    l.volumen = 0.75 * linea;
    l.moneda = 840;
    l.LineasDescripcion = descripcion;
    return l;
}

}  // namespace

// Each test runs as the program saves, and again with the SQL trace and the change stamps on.
class GuardadoCrt : public PruebaCrt {
protected:
    void SetUp() override
    {
        PruebaCrt::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && con_traza_y_sellos()) {
            creo_tabla_de_sellos(db());
            obj->trazo_sentencias(true, true);
        }
    }
    void TearDown() override
    {
        borro_traza_sql();
        PruebaCrt::TearDown();
    }
};

TEST_P(GuardadoCrt, TodoElCabezalVuelveComoSeGuardo)
{
    GrabadorMensajes g;
    obj->inicializo();
    lleno_cabezal(*obj);
    agrego_linea(*obj, 1, 10, {QStringLiteral("CAJAS")});
    ASSERT_TRUE(obj->salvo());
    EXPECT_EQ(obj->Codigo, 1);
    EXPECT_TRUE(g.mensajes.empty());
    // Dates are stored as their eight digits.
    EXPECT_EQ(texto(QStringLiteral("select fechacarga from TR600004 where codigo=1")), QStringLiteral("20240229"));
    EXPECT_EQ(texto(QStringLiteral("select fecha_carga from TR600004 where codigo=1")), QString());

    crt leido(db());
    ASSERT_TRUE(leido.cargo(1));
    EXPECT_EQ(leido.Codigo, 1);
    EXPECT_EQ(leido.ID(), 1);
    comparo_cabezal(*obj, leido);
}

TEST_P(GuardadoCrt, UnCrtNuevoGuardaSuCabezalEnteroYSuMarcaDeDesglose)
{
    // A new CRT's header is written whole under the key its save allocates: every value comes
    // back, its balance flag is clear, and it waits for its freight split only when it is created
    // so (an import's CRTs). Saving it again, there or elsewhere, leaves the mark as it
    // was.
    for (const bool falta : {false, true}) {
        SCOPED_TRACE(falta ? "con marca" : "sin marca");
        crt x(db());
        x.inicializo();
        lleno_cabezal(x);
        x.Numero = falta ? QStringLiteral("IMPORTADO") : QStringLiteral("NUEVO");
        agrego_linea(x, 1, 10, {QStringLiteral("CAJAS")});
        x.creado_sin_desglose = falta;
        ASSERT_TRUE(x.salvo());
        ASSERT_GT(x.Codigo, 0);
        crt leido(db());
        ASSERT_TRUE(leido.cargo(x.Codigo));
        comparo_cabezal(x, leido);
        EXPECT_EQ(leido.falta_desglose(x.Codigo), falta);
        EXPECT_EQ(entero(QStringLiteral("select count(*) from TR600004 where codigo=%1 and saldado=0").arg(x.Codigo)), 1);
        EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=%1").arg(x.Codigo)), 1);
        ASSERT_TRUE(leido.salvo());
        leido.creado_sin_desglose = true;
        ASSERT_TRUE(leido.salvo());
        EXPECT_EQ(leido.falta_desglose(x.Codigo), falta);
    }
}

TEST_P(GuardadoCrt, TextosDelCabezalVuelvenEnteros)
{
    // Texts a literal would have to escape, and marks a statement gives meaning to, in the
    // header's text columns: each comes back as it was saved, on a new CRT and saved again.
    const QString textos[] = {
        QStringLiteral("O'HIGGINS \\ 100%_"),
        QString::fromUtf8("ÑANDÚ “CITA”\t😀"),
        QStringLiteral("?, $1 Y ; --"),
        QString(),
    };
    obj->inicializo();
    lleno_cabezal(*obj);
    agrego_linea(*obj, 1, 1, {QStringLiteral("CAJAS")});
    int numero = 0;
    for (const QString& t : textos) {
        SCOPED_TRACE(t.toStdString());
        for (const bool nuevo : {true, false}) {
            if (nuevo)
                obj->poner_id_cero();
            obj->Numero = QStringLiteral("T-%1").arg(++numero);
            obj->lugar_emision = t;
            obj->lugar_carga = t + QStringLiteral("C");
            obj->factura = t;
            ASSERT_TRUE(obj->salvo());
            crt leido(db());
            ASSERT_TRUE(leido.cargo(obj->Codigo));
            comparo_cabezal(*obj, leido);
        }
    }
}

TEST_P(GuardadoCrt, LineasDescripcionesEImagenesVuelven)
{
    struct Caso { const char* nombre; QStringList entradas; QString cargada; int piezas; };
    const QString c250(250, QLatin1Char('q'));
    const QString c251(251, QLatin1Char('r'));
    const Caso casos[] = {
        {"tab, saltos, comillas y &", {QStringLiteral("A\t'B'"), QStringLiteral("\"C\" & D")},
         QStringLiteral("A\t'B'\r\n\"C\" & D"), 1},
        {"250 exactos", {c250}, c250, 1},
        {"251", {c251}, c251, 2},
        {"600 con un tab en el borde", {QString(247, QLatin1Char('x')) + QStringLiteral("\t") + QString(352, QLatin1Char('y'))},
         QString(247, QLatin1Char('x')) + QStringLiteral("\t") + QString(352, QLatin1Char('y')), 3},
        {"escrito como escape", {QStringLiteral("&amp10; es texto")}, QStringLiteral("&amp10; es texto"), 1},
        {"vacia", {QString()}, QString(), 0},
        {"sin entradas", {}, QString(), 0},
    };
    obj->inicializo();
    obj->Numero = QStringLiteral("D-1");
    int n = 0;
    for (const Caso& c : casos)
        agrego_linea(*obj, ++n, 1, c.entradas);
    obj->get_item(0)->imagenes.add() = imagen_lin_crt{0, 1, 9, 7, 2, 1, QStringLiteral("A"), 0};
    obj->get_item(0)->imagenes.add() = imagen_lin_crt{0, 1, 9, 8, 3, 0, QString(), 1};
    ASSERT_TRUE(obj->salvo());

    crt leido(db());
    ASSERT_TRUE(leido.cargo(obj->Codigo));
    ASSERT_EQ(leido.Count(), n);
    n = 0;
    for (const Caso& c : casos) {
        const crt_lin* l = leido.get_item(n++);
        ASSERT_TRUE(l) << c.nombre;
        EXPECT_EQ(l->linea, n) << c.nombre;
        EXPECT_EQ(l->LineasDescripcion, QStringList{c.cargada}) << c.nombre;
        EXPECT_EQ(cuento(QStringLiteral("TR600127"), QStringLiteral("cod_crt=%1 and linea=%2").arg(obj->Codigo).arg(n)),
                  c.piezas)
            << c.nombre;
        EXPECT_EQ(leido.DoyDescLarga(obj->Codigo, n), c.cargada) << c.nombre;
        EXPECT_DOUBLE_EQ(l->valor, 100.5 * n);
        EXPECT_DOUBLE_EQ(l->valorDeclarado, 90.25 * n);
        EXPECT_DOUBLE_EQ(l->pesobruto, 12.345 * n);
        EXPECT_DOUBLE_EQ(l->pesoneto, 11.5 * n);
        EXPECT_DOUBLE_EQ(l->volumen, 0.75 * n);
        EXPECT_EQ(l->moneda, 840);
        EXPECT_EQ(l->tipobulto, QStringLiteral("CJ"));
    }
    // A single quote is stored once.
    EXPECT_EQ(texto(QStringLiteral("select texto from TR600127 where cod_crt=%1 and linea=1").arg(obj->Codigo)),
              QStringLiteral("A&amp9;'B'&amp13;&amp10;\"C\" & D"));
    EXPECT_EQ(texto(QStringLiteral("select descripcion from TR600003 where numero=%1 and linea=1").arg(obj->Codigo)),
              QStringLiteral("A\t'B'"));
    // The images come back in their order, each stored at its position.
    const crt_lin* l1 = leido.get_item(0);
    ASSERT_EQ(l1->imagenes.Count(), 2);
    EXPECT_EQ(l1->imagenes.get_item(0)->imagen, 7);
    EXPECT_EQ(l1->imagenes.get_item(0)->secuencial, 2);
    EXPECT_EQ(l1->imagenes.get_item(0)->orden, 0);
    EXPECT_EQ(l1->imagenes.get_item(0)->operacion, QStringLiteral("A"));
    EXPECT_EQ(l1->imagenes.get_item(0)->estado, 1);
    EXPECT_EQ(l1->imagenes.get_item(1)->orden, 1);
    EXPECT_EQ(l1->imagenes.get_item(1)->numerado, 1);
    EXPECT_EQ(l1->imagenes.get_item(1)->crt, obj->Codigo);
    EXPECT_EQ(leido.get_item(1)->imagenes.Count(), 0);
}

// The lines' values are stored as their literals store them, whichever way the rows reach the
// database: texts whole (quotes, a backslash, accents, emoji), amounts rounded to six decimals,
// negative zero as zero.
TEST_P(GuardadoCrt, LosValoresDeLasLineasSonLosDeSusLiterales)
{
    struct Caso {
        QString tipo;
        QString descripcion;
        double numero;      // every amount of the line
        double guardado;    // what is stored of it
    };
    const Caso casos[] = {
        {QStringLiteral("CJ"), QStringLiteral("CAJAS"), 1.5, 1.5},
        {QStringLiteral("Ñ'\\"), QStringLiteral("O'HIGGINS \"N\" \\ ÁÉ 😀"), 0.1234567, 0.123457},
        {QStringLiteral("😀"), QStringLiteral("X"), 2.0000004, 2.0},
        {QString(), QString(), 1e-7, 0.0},
        {QStringLiteral("B"), QStringLiteral("A\t B"), -0.0, 0.0},
        {QStringLiteral("A"), QStringLiteral("Y"), -123456.7891234, -123456.789123},
    };
    obj->inicializo();
    obj->Numero = QStringLiteral("L-1");
    int n = 0;
    for (const Caso& c : casos) {
        crt_lin& l = agrego_linea(*obj, ++n, c.numero, {c.descripcion});
        l.tipobulto = c.tipo;
        l.valor = l.valorDeclarado = l.pesobruto = l.pesoneto = l.volumen = c.numero;
    }
    ASSERT_TRUE(obj->salvo());
    const QString k = QString::number(obj->Codigo);
    n = 0;
    for (const Caso& c : casos) {
        ++n;
        const QString donde = QStringLiteral(" from TR600003 where numero=%1 and linea=%2").arg(k).arg(n);
        EXPECT_EQ(texto(QStringLiteral("select tipobulto") + donde), c.tipo) << n;
        EXPECT_EQ(texto(QStringLiteral("select descripcion") + donde), obj->get_item(n - 1)->descripcion_corta()) << n;
        for (const char* columna : {"valor", "bultos", "pesobruto", "pesoneto", "volumen", "valorDeclarado"})
            EXPECT_DOUBLE_EQ(texto(QStringLiteral("select ") + QLatin1String(columna) + donde).toDouble(), c.guardado)
                << n << " " << columna;
    }
    crt leido(db());
    ASSERT_TRUE(leido.cargo(obj->Codigo));
    ASSERT_EQ(leido.Count(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(leido.get_item(i)->LineasDescripcion, QStringList{casos[i].descripcion}) << i;
}

// The SQL trace and the change stamps change nothing the save writes: the same CRT saved with
// each of them on stores the same rows as with both off, the trace holds the statements that
// wrote the header and the lines with their values, and every table written gets its stamp. A
// stored line's goods changed on their own (as the manifest line editor changes them) are
// written and recorded the same way.
TEST_P(GuardadoCrt, ConTrazaYEstampasSeGuardaLoMismo)
{
    struct Caso { const char* nombre; bool traza; bool estampas; };
    const Caso casos[] = {
        {"sin nada", false, false}, {"traza", true, false}, {"estampas", false, true}, {"ambas", true, true},
    };
    for (const char* s : {"create table if not exists TABLESUPDATE (tabla varchar(100), vigencia varchar(20))",
                          "create unique index if not exists TABLESUPDATEpx on TABLESUPDATE (tabla)"})
        db().ejecuto(QString::fromLatin1(s));
    QStringList referencia;
    for (const Caso& c : casos) {
        crt x(db());
        x.inicializo();
        lleno_cabezal(x);
        agrego_linea(x, 1, 2.5, {QStringLiteral("PIEZA 'UNO'"), QString(260, QLatin1Char('z'))});
        agrego_linea(x, 2, 0.1234567, {QStringLiteral("DOS")}).tipobulto = QStringLiteral("B'L");
        x.get_item(0)->imagenes.add() = imagen_lin_crt{0, 1, 9, 7, 2, 1, QStringLiteral("A"), 0};
        x.trazo_sentencias(c.traza, c.estampas);
        borro_traza_sql();
        db().ejecuto(QStringLiteral("delete from TABLESUPDATE"));
        ASSERT_TRUE(x.salvo()) << c.nombre;

        // The rows as stored; they are deleted once checked, so that the next save takes the same key.
        const QStringList filas = filas_guardadas(x.Codigo);
        if (referencia.isEmpty())
            referencia = filas;
        else
            EXPECT_EQ(filas, referencia) << c.nombre;

        const QStringList traza = traza_sql();
        const auto en_traza = [&](const QString& inicio, const QString& valor) {
            return std::any_of(traza.begin(), traza.end(), [&](const QString& l) {
                return l.startsWith(inicio, Qt::CaseInsensitive) && l.contains(valor);
            });
        };
        // A new CRT's header goes in one write, allocating its key.
        EXPECT_EQ(en_traza(QStringLiteral("insert into TR600004"), QStringLiteral("'O''HIGGINS 1234'"))
                      || en_traza(QStringLiteral("update TR600004"), QStringLiteral("'O''HIGGINS 1234'")),
                  c.traza)
            << c.nombre;
        EXPECT_EQ(en_traza(QStringLiteral("insert into TR600003"), QStringLiteral("'B''L'")), c.traza) << c.nombre;
        EXPECT_EQ(en_traza(QStringLiteral("insert into TR600127"), QStringLiteral("'PIEZA ''UNO''")), c.traza) << c.nombre;
        EXPECT_EQ(en_traza(QStringLiteral("insert into TR600126"), QString::number(x.Codigo)), c.traza) << c.nombre;
        EXPECT_EQ(en_traza(QStringLiteral("delete from TR600003"), QString::number(x.Codigo)), c.traza) << c.nombre;
        // The rows' statements carry the key the CRT got, as they were written.
        const QString primera_fila = QStringLiteral("-- valores: ") + QString::number(x.Codigo) + QStringLiteral(", 1, ");
        EXPECT_EQ(en_traza(QStringLiteral("insert into TR600003"), primera_fila), c.traza) << c.nombre;
        EXPECT_EQ(en_traza(QStringLiteral("insert into TR600127"), primera_fila), c.traza) << c.nombre;

        const QStringList estampadas = columna(QStringLiteral("select tabla from TABLESUPDATE where vigencia <> '' "
                                                              "order by tabla"));
        for (const char* tabla : {"TR600003", "TR600004", "TR600126", "TR600127"})
            EXPECT_EQ(estampadas.contains(QLatin1String(tabla)), c.estampas) << c.nombre << " " << tabla;

        borro_traza_sql();
        db().ejecuto(QStringLiteral("delete from TABLESUPDATE"));
        x.cambio_mercaderia_linea(x.Codigo, 2, QStringLiteral("PAL"), 858);
        EXPECT_EQ(texto(QStringLiteral("select tipobulto from TR600003 where numero=%1 and linea=2").arg(x.Codigo)),
                  QStringLiteral("PAL"))
            << c.nombre;
        const QStringList traza_linea = traza_sql();
        EXPECT_EQ(std::any_of(traza_linea.begin(), traza_linea.end(),
                              [](const QString& l) {
                                  return l.startsWith(QLatin1String("update TR600003"), Qt::CaseInsensitive)
                                         && l.contains(QLatin1String("858")) && l.contains(QLatin1String("'PAL'"));
                              }),
                  c.traza)
            << c.nombre;
        EXPECT_EQ(columna(QStringLiteral("select tabla from TABLESUPDATE where vigencia <> ''")).contains(
                      QStringLiteral("TR600003")),
                  c.estampas)
            << c.nombre;

        for (const char* s : {"delete from TR600004 where codigo=%1", "delete from TR600003 where numero=%1",
                              "delete from TR600127 where cod_crt=%1", "delete from TR600126 where codcrt=%1"})
            db().ejecuto(QString::fromLatin1(s).arg(x.Codigo));
    }
}

TEST_P(GuardadoCrt, ReleerYGuardarNoCambiaNada)
{
    obj->inicializo();
    lleno_cabezal(*obj);
    agrego_linea(*obj, 1, 3, {QStringLiteral("PRIMERA LINEA"), QStringLiteral("SEGUNDA & TERCERA")});
    agrego_linea(*obj, 2, 4, {QStringLiteral("  CON BLANCOS\t")});
    ASSERT_TRUE(obj->salvo());
    const QStringList antes = filas_guardadas(obj->Codigo);
    EXPECT_EQ(texto(QStringLiteral("select descripcion from TR600003 where linea=1")), QStringLiteral("PRIMERA LINEA"));

    crt leido(db());
    ASSERT_TRUE(leido.cargo(obj->Codigo));
    ASSERT_TRUE(leido.salvo());
    EXPECT_EQ(filas_guardadas(obj->Codigo), antes);
}

TEST_P(GuardadoCrt, LineaSinDescripcionUsaLaCortaGuardada)
{
    const int cod = guardo_crt(QStringLiteral("C-1"), 1, {5, 6});
    ejecuto(QStringLiteral("delete from TR600127"));
    ejecuto(QStringLiteral("update TR600003 set descripcion = '   ' where linea = 2"));
    crt leido(db());
    ASSERT_TRUE(leido.cargo(cod));
    EXPECT_EQ(leido.get_item(0)->LineasDescripcion, QStringList{QStringLiteral("MERCADERIA 1")});
    EXPECT_EQ(leido.get_item(0)->descripcionEnvio, QStringLiteral("MERCADERIA 1"));
    EXPECT_EQ(leido.get_item(1)->LineasDescripcion, QStringList{QString()});
}

// Values stored otherwise than a save writes them (empty columns, a fraction in a whole-number
// column, a number or bytes in a text column) load as the query object reads them: nothing as 0
// or an empty text, a fraction rounded, a number or bytes as their text.
TEST_P(GuardadoCrt, ValoresGuardadosDeOtraFormaSeLeenComoLaConsulta)
{
    const int cod = guardo_crt(QStringLiteral("C-1"), 1, {5, 6});
    ejecuto(QStringLiteral("update TR600004 set destino = null, lugar_emision = null, Monto_Flete = null, "
                           "aduana_destino = 2.6, remitente = 7 where codigo=%1").arg(cod));
    ejecuto(QStringLiteral("update TR600003 set valor = null, pesobruto = null, moneda = 2.6, tipobulto = null "
                           "where numero=%1 and linea = 1").arg(cod));
    if (!es_postgres()) {
        // SQLite keeps what it is given: a whole number in a text column, bytes, a text that is
        // a number in a text column.
        ejecuto(QStringLiteral("update TR600004 set lugar_carga = 42, factura = x'4142' where codigo=%1").arg(cod));
        ejecuto(QStringLiteral("update TR600003 set tipobulto = 12 where numero=%1 and linea = 2").arg(cod));
    }
    crt leido(db());
    ASSERT_TRUE(leido.cargo(cod));
    EXPECT_EQ(leido.destino, 0);
    EXPECT_EQ(leido.lugar_emision, QString());
    EXPECT_EQ(leido.Monto_Flete, 0.0);
    EXPECT_EQ(leido.aduana_destino, 3);
    EXPECT_EQ(leido.remitente, 7);
    ASSERT_EQ(leido.Count(), 2);
    const crt_lin& l1 = *leido.get_item(0);
    EXPECT_EQ(l1.valor, 0.0);
    EXPECT_EQ(l1.pesobruto, 0.0);
    EXPECT_EQ(l1.moneda, 3);
    EXPECT_EQ(l1.tipobulto, QString());
    EXPECT_EQ(l1.bultos, 5.0);
    if (!es_postgres()) {
        EXPECT_EQ(leido.lugar_carga, QStringLiteral("42"));
        EXPECT_EQ(leido.factura, QStringLiteral("AB"));
        EXPECT_EQ(leido.get_item(1)->tipobulto, QStringLiteral("12"));
    }
}

TEST_P(GuardadoCrt, CargoDeUnaClaveQueNoExisteDejaElObjetoVacio)
{
    guardo_crt(QStringLiteral("C-1"), 1, {5});
    ASSERT_TRUE(obj->cargo(1));
    EXPECT_FALSE(obj->cargo(99));
    EXPECT_EQ(obj->Codigo, 0);
    EXPECT_EQ(obj->Numero, QString());
    EXPECT_EQ(obj->Count(), 0);
    // By number: an unknown one leaves the object as it was.
    ASSERT_TRUE(obj->cargo_crt(QStringLiteral("C-1"), 1));
    EXPECT_FALSE(obj->cargo_crt(QStringLiteral("C-1"), 2));
    EXPECT_EQ(obj->Numero, QStringLiteral("C-1"));
    EXPECT_EQ(obj->Count(), 1);
    EXPECT_TRUE(obj->cargo_crt_activo());
}

// A load that fails (a table of the CRT's parts missing) leaves the connection usable, outside a
// transaction and inside one; inside one the load reads the transaction's own changes and ends
// nothing of it.
TEST_P(GuardadoCrt, CargaQueFallaDejaLaConexionUsable)
{
    const int cod = guardo_crt(QStringLiteral("C-1"), 1, {5});
    const QString numero = QStringLiteral("select numero from TR600004 where codigo=%1").arg(cod);
    const QString aparte = QStringLiteral("alter table TR600126 rename to TR600126_aparte");
    const QString devuelta = QStringLiteral("alter table TR600126_aparte rename to TR600126");
    ejecuto(aparte);
    EXPECT_THROW(obj->cargo(cod), ErrorBase);
    EXPECT_EQ(obj->Count(), 0);
    EXPECT_EQ(texto(numero), QStringLiteral("C-1"));
    ejecuto(devuelta);
    {
        Transaccion t(db());
        ejecuto(QStringLiteral("update TR600004 set numero='C-2' where codigo=%1").arg(cod));
        ejecuto(aparte);
        EXPECT_THROW(obj->cargo(cod), ErrorBase);
        ejecuto(devuelta);
        ASSERT_TRUE(obj->cargo(cod));
        EXPECT_EQ(obj->Numero, QStringLiteral("C-2"));
        EXPECT_EQ(obj->Count(), 1);
    }   // rolled back
    EXPECT_EQ(texto(numero), QStringLiteral("C-1"));
    ASSERT_TRUE(obj->cargo(cod));
    EXPECT_EQ(obj->Numero, QStringLiteral("C-1"));
    EXPECT_EQ(obj->get_item(0)->linea, 1);
}

TEST_P(GuardadoCrt, InicializoNoArrastraNadaDelCrtAnterior)
{
    obj->inicializo();
    lleno_cabezal(*obj);
    agrego_linea(*obj, 1, 1, {QStringLiteral("X")});
    ASSERT_TRUE(obj->salvo());
    ASSERT_TRUE(obj->cargo(obj->Codigo));
    obj->inicializo();
    crt vacio(db());
    vacio.inicializo();
    comparo_cabezal(*obj, vacio);
    EXPECT_EQ(obj->Codigo, 0);
    EXPECT_EQ(obj->Count(), 0);
    EXPECT_TRUE(es_fecha_cero(obj->fecha_emision));
    EXPECT_TRUE(obj->factura.isEmpty());
    EXPECT_TRUE(obj->decl_condicion.isEmpty());
    EXPECT_FALSE(obj->pagorigennac);
}

TEST_P(GuardadoCrt, CopiaConPonerIdCero)
{
    obj->inicializo();
    lleno_cabezal(*obj);
    agrego_linea(*obj, 1, 2, {QStringLiteral("COPIADA")}).imagenes.AgregoImagen(5);
    ASSERT_TRUE(obj->salvo());
    const int original = obj->Codigo;
    obj->poner_id_cero();
    obj->Numero += QStringLiteral("-C");   // a company's CRT numbers are unique
    ASSERT_TRUE(obj->salvo());
    EXPECT_EQ(obj->Codigo, original + 1);
    crt copia(db());
    ASSERT_TRUE(copia.cargo(obj->Codigo));
    EXPECT_EQ(copia.imagen, 0);
    EXPECT_EQ(copia.imagen_numerada, 0);
    EXPECT_EQ(copia.Numero, obj->Numero);
    ASSERT_EQ(copia.Count(), 1);
    EXPECT_EQ(copia.get_item(0)->LineasDescripcion, QStringList{QStringLiteral("COPIADA")});
    EXPECT_EQ(copia.get_item(0)->imagenes.Count(), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("codcrt=%1").arg(original)), 1);
}

TEST_P(GuardadoCrt, LineasQuitadasNoDejanDescripcionesNiImagenes)
{
    obj->inicializo();
    obj->Numero = QStringLiteral("Q-1");
    agrego_linea(*obj, 1, 1, {QStringLiteral("UNO")});
    agrego_linea(*obj, 2, 1, {QStringLiteral("DOS")}).imagenes.AgregoImagen(3);
    ASSERT_TRUE(obj->salvo());
    // The same CRT saved again with line 1 only.
    crt nuevo(db());
    nuevo.inicializo();
    nuevo.Codigo = obj->Codigo;
    nuevo.Numero = QStringLiteral("Q-1");
    agrego_linea(nuevo, 1, 1, {QStringLiteral("UNO")});
    ASSERT_TRUE(nuevo.salvo());
    EXPECT_EQ(cuento(QStringLiteral("TR600127"), QStringLiteral("cod_crt=1 and linea=2")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("codcrt=1")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=1")), 1);
}

TEST_P(GuardadoCrt, ElNumeroSeGuardaSinBlancos)
{
    obj->inicializo();
    obj->Numero = QStringLiteral("  A-1 ");
    obj->empresa = 2;
    agrego_linea(*obj, 1, 1, {QStringLiteral("X")});
    ASSERT_TRUE(obj->salvo());
    EXPECT_EQ(texto(QStringLiteral("select numero from TR600004")), QStringLiteral("A-1"));
    EXPECT_TRUE(obj->existe(QStringLiteral(" A-1"), 2, 0));
    EXPECT_FALSE(obj->existe(QStringLiteral(" A-1"), 2, obj->Codigo));
}

// A save that fails at any step leaves the stored CRT exactly as it was, says why, and can be
// made again once the cause is gone.
TEST_P(GuardadoCrt, UnGuardadoQueFallaNoDejaNadaAMedias)
{
    struct Caso {
        const char* nombre;
        std::function<void(crt&)> rompo;
        std::function<void(crt&)> arreglo;
        QString motivo;
    };
    auto sql = [this](const char* s) { return [this, s](crt&) { ejecuto(QString::fromLatin1(s)); }; };
    const Caso casos[] = {
        {"numero demasiado largo", [](crt& c) { c.Numero = QString(26, QLatin1Char('N')); },
         [](crt& c) { c.Numero = QStringLiteral("N-2"); },
         QStringLiteral("El campo numero admite como máximo 25 caracteres (tiene 26)")},
        {"factura demasiado larga", [](crt& c) { c.factura = QString(101, QLatin1Char('F')); },
         [](crt& c) { c.factura = QStringLiteral("F"); },
         QStringLiteral("El campo factura admite como máximo 100 caracteres (tiene 101)")},
        {"tipo de bulto de la tercera linea", [](crt& c) { c.get_item(2)->tipobulto = QStringLiteral("ABCD"); },
         [](crt& c) { c.get_item(2)->tipobulto = QStringLiteral("ABC"); },
         QStringLiteral("No se pudo guardar la linea nro 3")},
        {"imagen repetida en la segunda linea",
         [this](crt& c) {
             ejecuto(QStringLiteral("create unique index TR600126_U on TR600126 (codcrt, linea, imagen)"));
             c.get_item(1)->imagenes.add().imagen = 7;
             c.get_item(1)->imagenes.add().imagen = 7;
         },
         [this](crt& c) {
             ejecuto(QStringLiteral("drop index TR600126_U"));
         },
         QStringLiteral("No se pudo guardar la imagen 7 de la linea 2")},
        // Two pieces that the index holds apart: the batch fails, and the rows one by one name the
        // piece that cannot be stored.
        {"pieza de descripcion repetida en la segunda linea",
         [this](crt& c) {
             ejecuto(QStringLiteral("create unique index TR600127_U on TR600127 (cod_crt, texto, orden)"));
             c.get_item(1)->LineasDescripcion = c.get_item(0)->LineasDescripcion;
         },
         [this](crt& c) {
             ejecuto(QStringLiteral("drop index TR600127_U"));
         },
         QStringLiteral("No se pudo guardar la posicion 1 de la descripcion de la mercaderia")},
        {"operacion de imagen demasiado larga", [](crt& c) { c.get_item(0)->imagenes.add().operacion = QStringLiteral("AB"); },
         [](crt& c) { c.get_item(0)->imagenes.get_item(0)->operacion = QStringLiteral("B"); },
         QStringLiteral("No se pudo guardar la imagen 0 de la linea 1")},
        {"sin tabla de afectaciones", sql("drop table TR600009"),
         sql("create table TR600009 (codigo integer, orden integer, cod_crt integer, linea integer, bultos DOUBLE "
             "PRECISION, valor DOUBLE PRECISION, pesobruto DOUBLE PRECISION)"),
         QStringLiteral("No se pudieron cargar los datos de la linea 1 en la relacion con el crt")},
        {"texto con caracter nulo", [](crt& c) { c.get_item(1)->LineasDescripcion = {QStringLiteral("A") + QChar(0) + QStringLiteral("B")}; },
         [](crt& c) { c.get_item(1)->LineasDescripcion = {QStringLiteral("A")}; },
         QStringLiteral("No se pudo guardar la linea nro 2")},
        {"cabezal con caracter nulo", [](crt& c) { c.lugar_carga = QStringLiteral("A") + QChar(0) + QStringLiteral("B"); },
         [](crt& c) { c.lugar_carga = QStringLiteral("A"); },
         QStringLiteral("El texto contiene un carácter nulo (código 0), que no puede guardarse")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A stored CRT, then a changed one that cannot be saved.
        obj->inicializo();
        lleno_cabezal(*obj);
        obj->Numero = QStringLiteral("N-1");
        agrego_linea(*obj, 1, 1, {QStringLiteral("UNO")});
        agrego_linea(*obj, 2, 2, {QStringLiteral("DOS")});
        agrego_linea(*obj, 3, 3, {QString(600, QLatin1Char('t'))});
        ASSERT_TRUE(obj->salvo());
        const int cod = obj->Codigo;
        const QStringList antes = filas_guardadas(cod);
        const int cabezales = cuento(QStringLiteral("TR600004"));

        obj->Monto_Flete = 1;
        obj->get_item(0)->LineasDescripcion = {QStringLiteral("CAMBIADA")};
        obj->get_item(2)->bultos = 30;
        c.rompo(*obj);
        GrabadorMensajes g;
        EXPECT_FALSE(obj->salvo());
        ASSERT_EQ(g.textos(TipoMensaje::Error).size(), 1u);
        EXPECT_EQ(g.textos(TipoMensaje::Error)[0], kError + c.motivo);
        EXPECT_EQ(obj->Codigo, cod);
        EXPECT_EQ(filas_guardadas(cod), antes);

        // A new CRT that fails gets no key and leaves no row.
        obj->Codigo = 0;
        EXPECT_FALSE(obj->salvo());
        EXPECT_EQ(obj->Codigo, 0);
        EXPECT_EQ(cuento(QStringLiteral("TR600004")), cabezales);

        // The connection is usable and the save goes through once the cause is gone.
        c.arreglo(*obj);
        obj->Codigo = cod;
        EXPECT_TRUE(obj->salvo());
        EXPECT_EQ(entero(QStringLiteral("select Monto_Flete from TR600004 where codigo=%1").arg(cod)), 1);
        obj->poner_id_cero();
        obj->Numero = QStringLiteral("COPIA-DE-N-1");
        EXPECT_TRUE(obj->salvo());
        EXPECT_EQ(obj->Codigo, cod + 1);
        ejecuto(QStringLiteral("delete from TR600004"));
        ejecuto(QStringLiteral("delete from TR600003"));
        ejecuto(QStringLiteral("delete from TR600127"));
        ejecuto(QStringLiteral("delete from TR600126"));
    }
}

// The CRT's stored rows are deleted before they are written again: a table that refuses the
// delete stops the save with the message of that table, and nothing changes.
void prohibo_borrar(DBConn& db, bool postgres, const QString& tabla)
{
    if (postgres) {
        db.ejecuto(QStringLiteral("create or replace function no_se_borra() returns trigger language plpgsql as $$ "
                                  "begin raise exception 'borrado prohibido'; end $$"));
        db.ejecuto(QStringLiteral("create trigger no_se_borra before delete on %1 for each row execute function "
                                  "no_se_borra()").arg(tabla));
        return;
    }
    db.ejecuto(QStringLiteral("create trigger no_se_borra before delete on %1 begin select raise(abort, "
                              "'borrado prohibido'); end").arg(tabla));
}

// The tables of a CRT's rows, each with the message a save gives when it refuses their delete.
struct TablaQueNoBorra {
    const char* tabla;
    const char* motivo;
};
constexpr TablaQueNoBorra kTablasQueNoBorran[] = {
    {"TR600003", "No se pueden eliminar las lineas"},
    {"TR600127", "No se pudo borrar la descripcion de la mercaderia"},
    {"TR600126", "No se pudieron borrar las imagenes"},
};

TEST_P(GuardadoCrt, UnBorradoRechazadoDiceQueFilasNoSeBorraron)
{
    for (const TablaQueNoBorra& c : kTablasQueNoBorran) {
        SCOPED_TRACE(c.tabla);
        obj->inicializo();
        lleno_cabezal(*obj);
        obj->Numero = QStringLiteral("B-") + QLatin1String(c.tabla);
        agrego_linea(*obj, 1, 1, {QStringLiteral("UNO")}).imagenes.AgregoImagen(4);
        agrego_linea(*obj, 2, 2, {QStringLiteral("DOS")});
        ASSERT_TRUE(obj->salvo());
        const int cod = obj->Codigo;
        const QStringList antes = filas_guardadas(cod);

        prohibo_borrar(db(), es_postgres(), QLatin1String(c.tabla));
        obj->Monto_Flete = 7;
        obj->get_item(1)->LineasDescripcion = {QStringLiteral("CAMBIADA")};
        GrabadorMensajes g;
        {
            LogCapturado log;
            EXPECT_FALSE(obj->salvo());
            EXPECT_TRUE(log.todo().contains(QStringLiteral("borrado prohibido"))) << log.todo().toStdString();
        }
        ASSERT_EQ(g.textos(TipoMensaje::Error).size(), 1u);
        EXPECT_EQ(g.textos(TipoMensaje::Error)[0], kError + QLatin1String(c.motivo));
        EXPECT_EQ(obj->Codigo, cod);
        EXPECT_EQ(filas_guardadas(cod), antes);

        // Once the table lets the rows go, the same save stores the change.
        ejecuto(es_postgres() ? QStringLiteral("drop trigger no_se_borra on %1").arg(QLatin1String(c.tabla))
                              : QStringLiteral("drop trigger no_se_borra"));
        ASSERT_TRUE(obj->salvo());
        EXPECT_EQ(entero(QStringLiteral("select Monto_Flete from TR600004 where codigo=%1").arg(cod)), 7);
        crt leido(db());
        ASSERT_TRUE(leido.cargo(cod));
        ASSERT_EQ(leido.Count(), 2);
        EXPECT_EQ(leido.get_item(1)->LineasDescripcion, QStringList{QStringLiteral("CAMBIADA")});
        EXPECT_EQ(leido.get_item(0)->imagenes.Count(), 1);
    }
}

// Rows left under a key no header holds any more (the header removed outside the program) belong
// to no CRT: the new CRT that gets that key deletes them, and its balance marks follow what the
// manifests allocate under the key, as for any stored CRT.
TEST_P(GuardadoCrt, UnCrtNuevoNoTomaLasFilasQueQuedaronBajoSuClave)
{
    struct Linea { int linea; double bultos; };
    struct Caso { const char* nombre; std::vector<Linea> lineas; std::vector<Linea> afectados; QStringList marcas; };
    const QString uno = QStringLiteral("1");
    const QString cero = QStringLiteral("0");
    const Caso casos[] = {
        {"nada afectado", {{1, 10}, {2, 5}}, {}, {uno, uno}},
        {"afectadas en parte y del todo", {{1, 10}, {2, 5}, {3, 2}}, {{1, 4}, {2, 5}, {9, 1}}, {uno, cero, uno}},
        {"en milesimas", {{1, 10}, {2, 10}}, {{1, 9.9995}, {2, 9.9999999}}, {uno, cero}},
        {"numero de linea repetido", {{1, 0.5}, {1, 0.5}, {2, 3}}, {{1, 1}, {2, 2}}, {cero, cero, uno}},
        {"afectadas en parte sin cambiar marcas", {{1, 10}, {2, 5}}, {{1, 4}, {2, 4.5}}, {uno, uno}},
        {"solo lineas que el crt nuevo no tiene", {{1, 10}}, {{3, 50}, {4, 50}}, {uno}},
    };
    int mic = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A stored CRT with four lines, descriptions and an image, whose header goes outside the
        // program; manifests allocate lines under its key.
        obj->inicializo();
        obj->Numero = QStringLiteral("VIEJO");
        for (int l = 1; l <= 4; ++l)
            agrego_linea(*obj, l, 50, {QStringLiteral("VIEJA %1").arg(l)});
        obj->get_item(0)->imagenes.AgregoImagen(3);
        ASSERT_TRUE(obj->salvo());
        const int cod = obj->Codigo;
        ejecuto(QStringLiteral("delete from TR600004 where codigo=%1").arg(cod));
        for (const Linea& a : c.afectados)
            afecto(++mic, cod, a.linea, a.bultos);

        crt nuevo(db());
        nuevo.inicializo();
        nuevo.Numero = QStringLiteral("NUEVO");
        nuevo.con_saldos_guardados = true;
        std::set<int> con_descripcion;   // one description per line number, as the index holds them
        for (const Linea& l : c.lineas)
            agrego_linea(nuevo, l.linea, l.bultos,
                         con_descripcion.insert(l.linea).second ? QStringList{QStringLiteral("NUEVA")} : QStringList{});
        ASSERT_TRUE(nuevo.salvo());
        ASSERT_EQ(nuevo.Codigo, cod);
        const QString k = QString::number(cod);
        EXPECT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=") + k), int(c.lineas.size()));
        EXPECT_EQ(columna(QStringLiteral("select distinct texto from TR600127 where cod_crt=") + k),
                  QStringList{QStringLiteral("NUEVA")});
        EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("codcrt=") + k), 0);
        EXPECT_EQ(columna(QStringLiteral("select saldo from TR600003 where numero=%1 order by linea, bultos").arg(cod)),
                  c.marcas);
        // The balances the save says it knows are the stored ones; it knows none where something is
        // allocated under the key.
        EXPECT_EQ(nuevo.saldos_guardados.has_value(), c.afectados.empty());
        if (nuevo.saldos_guardados) {
            EXPECT_EQ(*nuevo.saldos_guardados, saldos_bultos_de_lineas(db(), cod));
        }
        for (const char* t : {"TR600004", "TR600003", "TR600127", "TR600126", "TR600008", "TR600009"})
            ejecuto(QStringLiteral("delete from ") + QLatin1String(t));
    }
}

// What a save says it stored as each line's balance (which a file's import checks its
// associations against instead of reading it back) is what a read of the stored lines gives, to
// the millionth, also for quantities a decimal text or an engine rounds; a CRT saved again with
// what manifests allocate, or with a line number twice, leaves it to that read.
TEST_P(GuardadoCrt, LosSaldosQueElGuardadoDaPorSabidosSonLosGuardados)
{
    // `sabidos`: whether the save must know them (none: known or not, a known one is right).
    struct Caso { const char* nombre; std::vector<std::pair<int, double>> lineas; std::optional<bool> sabidos; };
    const Caso casos[] = {
        {"enteros", {{1, 10}, {2, 5}, {3, 1}}, true},
        {"decimales", {{1, 0.1}, {2, 2.675}, {3, 1234567.891234}}, true},
        {"negativos y cero", {{1, -3.5}, {2, 0}}, true},
        {"bajo la millonesima", {{1, 0.0000004}, {2, 7.0000006}, {3, 1e-9}}, std::nullopt},
        {"en la mitad de una millonesima", {{1, 2.0000005}, {2, 0.0000015}}, std::nullopt},
        {"grandes", {{1, 9007199254.740991}, {2, 1e12 + 0.5}, {3, 1e300}}, std::nullopt},
        {"numero de linea repetido", {{1, 4}, {1, 6}}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        obj->inicializo();
        // Known only to a save that is asked for them.
        obj->Numero = QStringLiteral("SALDOS");
        for (const auto& [linea, bultos] : c.lineas)
            agrego_linea(*obj, linea, bultos, {});
        ASSERT_TRUE(obj->salvo());
        EXPECT_FALSE(obj->saldos_guardados.has_value());
        obj->con_saldos_guardados = true;
        ejecuto(QStringLiteral("delete from TR600004"));
        ejecuto(QStringLiteral("delete from TR600003"));
        obj->Codigo = 0;
        ASSERT_TRUE(obj->salvo());
        const QHash<int, QHash<int, double>> leidos = saldos_bultos_de_lineas(db(), QList<int>{obj->Codigo});
        if (c.sabidos) {
            EXPECT_EQ(obj->saldos_guardados.has_value(), *c.sabidos);
        }
        if (obj->saldos_guardados) {
            EXPECT_EQ(*obj->saldos_guardados, leidos.value(obj->Codigo));
        }
        // Saved again while a manifest allocates a line: the balance is left to the read.
        afecto(900, obj->Codigo, c.lineas.front().first, 1);
        ASSERT_TRUE(obj->salvo());
        EXPECT_FALSE(obj->saldos_guardados.has_value());
        // Emptied, the object knows none and is asked for none.
        obj->inicializo();
        EXPECT_FALSE(obj->saldos_guardados.has_value());
        EXPECT_FALSE(obj->con_saldos_guardados);
        for (const char* t : {"TR600004", "TR600003", "TR600127", "TR600126", "TR600008", "TR600009"})
            ejecuto(QStringLiteral("delete from ") + QLatin1String(t));
    }
}

// The rows under a new CRT's key that a table refuses to delete stop the save with that table's
// message: the CRT gets no key, and nothing changes until the table lets them go.
TEST_P(GuardadoCrt, UnCrtNuevoQueNoPuedeBorrarLoDeSuClaveNoSeGuarda)
{
    for (const TablaQueNoBorra& c : kTablasQueNoBorran) {
        SCOPED_TRACE(c.tabla);
        obj->inicializo();
        obj->Numero = QStringLiteral("VIEJO");
        agrego_linea(*obj, 1, 1, {QStringLiteral("VIEJA")}).imagenes.AgregoImagen(4);
        ASSERT_TRUE(obj->salvo());
        const int cod = obj->Codigo;
        ejecuto(QStringLiteral("delete from TR600004 where codigo=%1").arg(cod));
        const QStringList antes = filas_guardadas(cod);

        prohibo_borrar(db(), es_postgres(), QLatin1String(c.tabla));
        crt nuevo(db());
        nuevo.inicializo();
        nuevo.Numero = QStringLiteral("NUEVO");
        agrego_linea(nuevo, 1, 2, {QStringLiteral("NUEVA")});
        GrabadorMensajes g;
        {
            LogCapturado log;
            EXPECT_FALSE(nuevo.salvo());
            EXPECT_TRUE(log.todo().contains(QStringLiteral("borrado prohibido"))) << log.todo().toStdString();
        }
        ASSERT_EQ(g.textos(TipoMensaje::Error).size(), 1u);
        EXPECT_EQ(g.textos(TipoMensaje::Error)[0], kError + QLatin1String(c.motivo));
        EXPECT_EQ(nuevo.Codigo, 0);
        EXPECT_EQ(filas_guardadas(cod), antes);

        ejecuto(es_postgres() ? QStringLiteral("drop trigger no_se_borra on %1").arg(QLatin1String(c.tabla))
                              : QStringLiteral("drop trigger no_se_borra"));
        ASSERT_TRUE(nuevo.salvo());
        EXPECT_EQ(nuevo.Codigo, cod);
        EXPECT_EQ(columna(QStringLiteral("select texto from TR600127 where cod_crt=%1").arg(cod)),
                  QStringList{QStringLiteral("NUEVA")});
        EXPECT_EQ(cuento(QStringLiteral("TR600126"), QStringLiteral("codcrt=%1").arg(cod)), 0);
        for (const char* t : {"TR600004", "TR600003", "TR600127", "TR600126"})
            ejecuto(QStringLiteral("delete from ") + QLatin1String(t));
    }
}

// A row of a new CRT that its table refuses (a rule of the database) stops the save with the
// message that names that row, as for a stored CRT: the CRT gets no key and no row stays; once the
// table takes the row, the same save stores it all.
void rechazo_insercion(DBConn& db, bool postgres, const QString& tabla, const QString& condicion)
{
    if (postgres) {
        db.ejecuto(QStringLiteral("create or replace function no_se_inserta() returns trigger language plpgsql as $$ "
                                  "begin raise exception 'fila rechazada'; end $$"));
        db.ejecuto(QStringLiteral("create trigger no_se_inserta before insert on %1 for each row when (%2) execute "
                                  "function no_se_inserta()").arg(tabla, condicion));
        return;
    }
    db.ejecuto(QStringLiteral("create trigger no_se_inserta before insert on %1 when %2 begin select raise(abort, "
                              "'fila rechazada'); end").arg(tabla, condicion));
}

TEST_P(GuardadoCrt, UnCrtNuevoConUnaFilaRechazadaLaNombra)
{
    struct Caso { const char* tabla; const char* condicion; const char* motivo; };
    const Caso casos[] = {
        {"TR600003", "new.linea = 2", "No se pudo guardar la linea nro 2"},
        {"TR600127", "new.linea = 2", "No se pudo guardar la posicion 1 de la descripcion de la mercaderia"},
        {"TR600126", "new.imagen = 7", "No se pudo guardar la imagen 7 de la linea 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        const int cabezales = cuento(QStringLiteral("TR600004"));
        const int siguiente = entero(QStringLiteral("select coalesce(max(codigo), 0) + 1 from TR600004"));
        const QStringList sin_filas = filas_guardadas(siguiente);
        ASSERT_EQ(cuento(QStringLiteral("TR600003"), QStringLiteral("numero=%1").arg(siguiente)), 0);
        rechazo_insercion(db(), es_postgres(), QLatin1String(c.tabla), QLatin1String(c.condicion));
        crt nuevo(db());
        nuevo.inicializo();
        nuevo.Numero = QStringLiteral("RECHAZADA");
        agrego_linea(nuevo, 1, 3, {QStringLiteral("UNO")}).imagenes.AgregoImagen(4);
        agrego_linea(nuevo, 2, 5, {QStringLiteral("DOS")}).imagenes.AgregoImagen(7);
        GrabadorMensajes g;
        {
            LogCapturado log;
            EXPECT_FALSE(nuevo.salvo());
            EXPECT_TRUE(log.todo().contains(QStringLiteral("fila rechazada"))) << log.todo().toStdString();
        }
        ASSERT_EQ(g.textos(TipoMensaje::Error).size(), 1u);
        EXPECT_EQ(g.textos(TipoMensaje::Error)[0], kError + QLatin1String(c.motivo));
        EXPECT_EQ(nuevo.Codigo, 0);
        EXPECT_EQ(cuento(QStringLiteral("TR600004")), cabezales);
        EXPECT_EQ(filas_guardadas(siguiente), sin_filas);

        ejecuto(es_postgres() ? QStringLiteral("drop trigger no_se_inserta on %1").arg(QLatin1String(c.tabla))
                              : QStringLiteral("drop trigger no_se_inserta"));
        ASSERT_TRUE(nuevo.salvo());
        EXPECT_EQ(nuevo.Codigo, siguiente);
        const QString k = QString::number(nuevo.Codigo);
        EXPECT_EQ(columna(QStringLiteral("select saldo from TR600003 where numero=%1 order by linea").arg(k)),
                  (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        EXPECT_EQ(columna(QStringLiteral("select texto from TR600127 where cod_crt=%1 order by linea").arg(k)),
                  (QStringList{QStringLiteral("UNO"), QStringLiteral("DOS")}));
        EXPECT_EQ(columna(QStringLiteral("select imagen from TR600126 where codcrt=%1 order by linea").arg(k)),
                  (QStringList{QStringLiteral("4"), QStringLiteral("7")}));
        for (const char* t : {"TR600004", "TR600003", "TR600127", "TR600126"})
            ejecuto(QStringLiteral("delete from ") + QLatin1String(t));
    }
}

// A CRT another workstation deleted while this one had it open is not written again as lines
// without a header: the save says so and writes nothing.
TEST_P(GuardadoCrt, UnCrtQueOtroPuestoEliminoNoSeGuarda)
{
    lleno_cabezal(*obj);
    obj->Numero = QStringLiteral("N-9");
    agrego_linea(*obj, 1, 1, {QStringLiteral("UNO")});
    ASSERT_TRUE(obj->salvo());
    const int cod = obj->Codigo;
    crt otro_puesto(db());
    otro_puesto.elimino(cod);
    ASSERT_EQ(cuento(QStringLiteral("TR600004")), 0);

    obj->Monto_Flete = 2;
    GrabadorMensajes g;
    EXPECT_FALSE(obj->salvo());
    ASSERT_EQ(g.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_EQ(g.textos(TipoMensaje::Error)[0],
              kError + QStringLiteral("El CRT N-9 ya no existe: otra estación lo eliminó. No se guardó nada."));
    EXPECT_EQ(obj->Codigo, cod);
    for (const char* tabla : {"TR600004", "TR600003", "TR600127", "TR600126"})
        EXPECT_EQ(cuento(QString::fromLatin1(tabla)), 0) << tabla;
}

TEST_P(GuardadoCrt, DosPuestosGuardandoALaVez)
{
    constexpr int kPorPuesto = 8;
    constexpr int kLineas = 15;
    std::vector<int> claves[2];
    std::atomic<int> fallos{0};
    auto puesto = [&](int p) {
        auto c = otra_conexion();   // each workstation has its own connection, made in its thread
        if (!c) {
            ++fallos;
            return;
        }
        crt propio(*c);
        for (int i = 0; i < kPorPuesto; ++i) {
            propio.inicializo();
            propio.Numero = QStringLiteral("P%1-%2").arg(p).arg(i);
            propio.empresa = 1;
            for (int l = 1; l <= kLineas; ++l) {
                crt_lin& lin = propio.add();
                lin.linea = l;
                lin.bultos = l;
                lin.setDescripcion(QStringLiteral("P%1-%2 linea %3 ").arg(p).arg(i).arg(l) + QString(300, QLatin1Char('d')));
            }
            if (!propio.salvo()) {
                ++fallos;
                return;
            }
            claves[p].push_back(propio.Codigo);
        }
    };
    {
        std::thread a(puesto, 0), b(puesto, 1);
        a.join();
        b.join();
    }
    ASSERT_EQ(fallos, 0);
    std::set<int> todas(claves[0].begin(), claves[0].end());
    todas.insert(claves[1].begin(), claves[1].end());
    EXPECT_EQ(todas.size(), static_cast<size_t>(2 * kPorPuesto));
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 2 * kPorPuesto);
    // Every CRT holds exactly its own lines and descriptions.
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kPorPuesto; ++i) {
            const int cod = claves[p][static_cast<size_t>(i)];
            crt leido(db());
            ASSERT_TRUE(leido.cargo(cod));
            EXPECT_EQ(leido.Numero, QStringLiteral("P%1-%2").arg(p).arg(i));
            ASSERT_EQ(leido.Count(), kLineas);
            for (int l = 0; l < kLineas; ++l)
                EXPECT_TRUE(leido.get_item(l)->LineasDescripcion.value(0).startsWith(
                    QStringLiteral("P%1-%2 linea %3 ").arg(p).arg(i).arg(l + 1)));
        }
    }
}

// A database without room left: PostgreSQL refusing every new line row as a full disk does
// (SQLSTATE 53100), SQLite's file held at its current size. The save says so in Spanish, the
// engine's own text goes to the log, and nothing is stored.
void lleno_disco(DBConn& db, bool postgres)
{
    if (postgres) {
        db.ejecuto(QStringLiteral(
            "create function disco_lleno() returns trigger language plpgsql as $$ begin raise exception "
            "'could not extend file \"base/16384/16402\": No space left on device' using errcode = 'disk_full'; "
            "end $$"));
        db.ejecuto(QStringLiteral(
            "create trigger disco_lleno before insert on TR600003 for each row execute function disco_lleno()"));
        return;
    }
    const int paginas = columna_sql(db, QStringLiteral("pragma page_count")).value(0).toInt();
    ASSERT_GT(paginas, 0);
    db.ejecuto(QStringLiteral("pragma max_page_count = %1").arg(paginas));
}

TEST_P(GuardadoCrt, SinEspacioEnLaBaseLoDiceEnCastellano)
{
    const QString detalle = es_postgres() ? QStringLiteral("No space left on device")
                                          : QStringLiteral("database or disk is full");
    lleno_disco(db(), es_postgres());
    ASSERT_FALSE(HasFatalFailure());
    GrabadorMensajes mensajes;
    crt c(db());
    c.inicializo();
    c.Numero = QStringLiteral("LLENO-1");
    c.empresa = 1;
    for (int i = 1; i <= 2000; ++i) {
        crt_lin& l = c.add();
        l.linea = i;
        l.bultos = 1;
        l.tipobulto = QStringLiteral("CJ");
    }
    {
        LogCapturado log;
        EXPECT_FALSE(c.salvo());
        EXPECT_TRUE(log.todo().contains(detalle)) << log.todo().toStdString();
    }
    const auto errores = mensajes.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    const QRegularExpression esperado(
        QStringLiteral("^") + QRegularExpression::escape(kError + QStringLiteral("No se pudo guardar la linea nro "))
        + QStringLiteral("\\d+: ") + QRegularExpression::escape(mensaje_sin_espacio()) + QStringLiteral("$"));
    EXPECT_TRUE(esperado.match(errores[0]).hasMatch()) << errores[0].toStdString();
    EXPECT_FALSE(errores[0].contains(detalle));
    EXPECT_EQ(c.Codigo, 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600003")), 0);

    {
        // Any other refused write: the program's text and SQLSTATE, the engine's text in the log only.
        LogCapturado log;
        try {
            for (int i = 1; i <= 2000; ++i)
                db().ejecuto(QStringLiteral("insert into TR600003 (numero, linea, descripcion) values (999, %1, '%2')")
                                 .arg(i)
                                 .arg(QString(200, QLatin1Char('X'))));
            ADD_FAILURE() << "the database never ran out of room";
        } catch (const ErrorBD& e) {
            EXPECT_EQ(e.texto(), mensaje_sin_espacio());
            EXPECT_TRUE(e.es_sin_espacio());
            EXPECT_EQ(e.sqlstate(), "53100");
        }
        EXPECT_TRUE(log.todo().contains(detalle)) << log.todo().toStdString();
    }

}

INSTANCIO_MOTORES(GuardadoCrt);
INSTANCIO_MOTORES_CON_TRAZA(GuardadoCrt);
