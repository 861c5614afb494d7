#include "base_mic.h"

#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

namespace dravolt::pruebas {

void PruebaMic::SetUp()
{
    PruebaBD::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    gl_crt = std::make_unique<crt>(db());
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db());
    gl_mic = std::make_unique<mic>(db());
    actualizaciones();
    grabador.limpio();
}

DBConn& PruebaMic::dna()
{
    if (m_dna)
        return *m_dna;
    m_dna = segunda_base(QStringLiteral("ref_mic"));
    cargo_sql_inicial(*m_dna, QStringLiteral("dna"));
    return *m_dna;
}

void PruebaMic::TearDown()
{
    gl_mic.reset();
    gl_crt.reset();
    gl_afectaciones_crt.reset();
    gl_empresa.reset();
    gl_camiones.reset();
    gl_semis.reset();
    gl_chofer.reset();
    gl_paises.reset();
    gl_ciudades.reset();
    gl_aduanas.reset();
    gl_lugar_operativo.reset();
    impresion_mic() = ImpresionMic{};
    catalogo_errores_mic() = CatalogoErroresMic{};
    m_dna.reset();
    PruebaBD::TearDown();
}

void PruebaMic::actualizaciones()
{
    const QString d = QStringLiteral("DOUBLE PRECISION");
    const QStringList sentencias = {
        QStringLiteral("create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
                       "calificador varchar(3), tamano varchar(10), lleno integer, peso %1, precinto1 varchar(15), "
                       "precinto2 varchar(15), precinto3 varchar(15), precinto4 varchar(15), precinto5 varchar(15), "
                       "precinto6 varchar(15), precinto7 varchar(15), precinto8 varchar(15), precinto9 varchar(15))")
            .arg(d),
        QStringLiteral("create table TR600019 (codigo integer, conocimiento integer, linea integer, "
                       "contenedor varchar(17), operacion varchar(1), bultos %1, numerado integer)")
            .arg(d),
        QStringLiteral("create unique index TR600015px on TR600015 (codigo, orden)"),
        QStringLiteral("create unique index TR600019px on TR600019 (codigo, conocimiento, linea, contenedor)"),
        QStringLiteral("create unique index TR600013px on TR600013 (codigo, orden)"),
        QStringLiteral("alter table TR600007 add celular varchar(20)"),
        QStringLiteral("alter table TR600007 add tipo_doc_pre varchar(2)"),
        QStringLiteral("alter table TR600007 add tipo_transp_doc_pre varchar(3)"),
        QStringLiteral("alter table TR600007 add tipo_mic_doc_pre varchar(2)"),
        QStringLiteral("alter table TR600007 add nro_mic_doc_pre varchar(20)"),
        QStringLiteral("alter table TR600007 add depo_mic_doc_pre varchar(4)"),
        QStringLiteral("alter table TR600007 add fecha_mic_doc_pre varchar(8)"),
        QStringLiteral("alter table TR600007 add gex_doc_pre varchar(16)"),
        QStringLiteral("create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
                       "estado integer, operacion varchar(1), codcrt integer, numerado integer)"),
        QStringLiteral("create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))"),
        QStringLiteral("create table TR600118 (codigo integer, nombre varchar(250), desde varchar(8), hasta varchar(8), "
                       "pais integer, codigo_dna varchar(50))"),
        QStringLiteral("alter table TR600004 add fechacarga varchar(8)"),
        QStringLiteral("alter table TR600004 add fechaemision varchar(8)"),
        QStringLiteral("alter table TR600004 add fecha_creado varchar(8)"),
    };
    for (const QString& s : sentencias)
        db().ejecuto(s);
    // The customs error texts were widened to 240 (on SQLite widening changes nothing).
    TVtxQuery q(db());
    amplio_columna(QStringLiteral("TR600012"), QStringLiteral("texto"), 240, q);
}

int PruebaMic::nuevo_crt(int codigo, const QString& numero, std::initializer_list<double> bultos, int empresa,
                         int imagen)
{
    TVtxQuery q(db());
    db().ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa, imagen) values (%1, %2, %3, %4)")
                     .arg(codigo)
                     .arg(q.StrQuoted(numero))
                     .arg(empresa)
                     .arg(imagen));
    int linea = 0;
    for (double b : bultos) {
        ++linea;
        db().ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, pesobruto, valor, descripcion, saldo, "
                                    "tipobulto) values (%1, %2, %3, %4, %5, 'MERCADERIA %2', 1, 'BUL')")
                         .arg(codigo)
                         .arg(linea)
                         .arg(q.FloatToStr(b), q.FloatToStr(b * 10), q.FloatToStr(b * 100)));
    }
    return codigo;
}

Mic_linea& PruebaMic::asigno(int cod_crt, int linea, double bultos)
{
    Mic_CRT& c = m().crts.agrego_crt(cod_crt);
    Mic_linea& l = c.lineas.agrego_linea(linea);
    l.bultos = bultos;
    l.pesobruto = bultos * 10;
    l.valor = bultos * 100;
    l.tipoBulto = QStringLiteral("BUL");
    return l;
}

QString PruebaMic::texto(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

int PruebaMic::entero(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

int PruebaMic::cuento(const QString& tabla, const QString& donde)
{
    return entero(QStringLiteral("select count(*) from ") + tabla
                  + (donde.isEmpty() ? QString() : QStringLiteral(" where ") + donde));
}

QStringList PruebaMic::filas(const QString& consulta)
{
    TVtxQuery q(db());
    q.SQL.Add(consulta);
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next()) {
        QStringList c;
        for (int i = 0; i < q.FieldCount(); ++i)
            c << q.Fields(i).AsString();
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

bool PruebaMic::existe_indice(const QString& nombre)
{
    const QString consulta =
        es_postgres() ? QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() and "
                                       "lower(indexname) = lower('%1')")
                      : QStringLiteral("select count(*) from sqlite_master where type = 'index' and lower(name) = "
                                       "lower('%1')");
    return entero(consulta.arg(nombre)) == 1;
}

int PruebaMic::saldo(int cod_crt, int linea)
{
    return entero(QStringLiteral("select saldo from TR600003 where numero = %1 and linea = %2").arg(cod_crt).arg(linea));
}

QString de_largo(int n, QChar c)
{
    return QString(n, c);
}

}  // namespace dravolt::pruebas
