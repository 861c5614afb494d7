#include "parties/te_semis.h"

#include "base/funciones.h"
#include "parties/te_propietarios.h"

namespace dravolt {

std::unique_ptr<semis> gl_semis;

namespace {

bool es_digito_o_mayuscula(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

QString normalizo_matricula(const QString& matricula)
{
    QString r;
    for (const QChar c : matricula.trimmed()) {
        if (es_digito_o_mayuscula(c))
            r += c;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            r += QChar(c.unicode() - 'a' + 'A');
    }
    return r;
}

bool semis::verifica_matricula(const QString& s)
{
    for (const QChar c : s)
        if (!es_digito_o_mayuscula(c))
            return false;
    return true;
}

semis::semis(DBConn& db) : maestro(db)
{
    se_creo_tabla = aseguro_tablas(
        {QStringLiteral("create table TR600011 (\n"
                        "codigo integer,\n"
                        "matricula varchar(10),\n"
                        "propietario integer,\n"
                        "marca varchar(50),\n"
                        "modelo varchar(50),\n"
                        "ano integer,\n"
                        "chassis varchar(50),\n"
                        "tipo integer,\n"
                        "arrastre ")
             + cons.DoubleDef() + QStringLiteral(",\ncap_carga ") + cons.DoubleDef()
             + QStringLiteral(",\nvol_carga ") + cons.DoubleDef() + QStringLiteral(")"),
         QStringLiteral("create unique index TR600011PX on TR600011 (codigo)"),
         QStringLiteral("create index TR600011X01 on TR600011 (matricula)")});
}

void semis::inicializo()
{
    codigo = 0;
    matricula.clear();
    propietario = 0;
    marca.clear();
    modelo.clear();
    ano = 0;
    tipo = 0;
    chassis.clear();
    arrastre = 0;
    cap_carga = 0;
    vol_carga = 0;
}

bool semis::cargo(int cod)
{
    inicializo();
    if (!abro_fila(QStringLiteral("TR600011"), cod))
        return false;
    auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
    auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
    codigo = cod;
    matricula = t("matricula");
    marca = t("marca");
    modelo = t("modelo");
    propietario = n("propietario");
    ano = n("ano");
    tipo = n("tipo");
    chassis = t("chassis").trimmed();
    arrastre = f("arrastre");
    cap_carga = f("cap_carga");
    vol_carga = f("vol_carga");
    cons.Close();
    return true;
}

bool semis::cargo_semi(const QString& mat)
{
    int cod = 0;
    if (!primer_codigo({QStringLiteral("select codigo from TR600011 where matricula=") + comillas(mat)}, cod))
        return false;
    return cargo(cod);
}

void semis::salvo()
{
    guardo(codigo, QStringLiteral("TR600011"), [this] {
        return Columnas{
            {QStringLiteral("matricula"), valor_texto(matricula, kMatricula, "matricula")},
            {QStringLiteral("propietario"), QVariant(propietario)},
            {QStringLiteral("marca"), valor_texto(marca, kMarca, "marca")},
            {QStringLiteral("modelo"), valor_texto(modelo, kModelo, "modelo")},
            {QStringLiteral("chassis"), valor_texto(chassis, kChassis, "chassis")},
            {QStringLiteral("tipo"), QVariant(tipo)},
            {QStringLiteral("arrastre"), QVariant(arrastre)},
            {QStringLiteral("cap_carga"), QVariant(cap_carga)},
            {QStringLiteral("vol_carga"), QVariant(vol_carga)},
            {QStringLiteral("ano"), QVariant(ano)},
        };
    });
}

void semis::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo,matricula from TR600011"));
    cons.AbroPreparada({});   // parsed once per connection: editors fill the list at every opening
    combo.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.Fields(1).AsString(), cons.Fields(0).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

int semis::doy_codigo(const QString& mat)
{
    if (mat.trimmed().isEmpty())
        return 0;
    return primer_entero({QStringLiteral("select codigo from TR600011 where matricula=") + comillas(mat)});
}

QString semis::doy_matricula(int cod)
{
    return primer_texto({QStringLiteral("select matricula from TR600011 where codigo=") + numero(cod)});
}

bool semis::existe(int cod, const QString& mat)
{
    return hay_filas({QStringLiteral("select codigo from TR600011"), QStringLiteral("where codigo <> ") + numero(cod),
                      QStringLiteral("and matricula = ") + comillas(mat)});
}

void semis::eliminar(int cod)
{
    ejecuto(QStringLiteral("delete from TR600011 where codigo=") + numero(cod));
}

void semis::eliminar_propietario(int cod_prop)
{
    ejecuto(QStringLiteral("update TR600011 set propietario=0 where propietario=") + numero(cod_prop));
}

QString nombre_tipo_semi(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("SemiRemolque");
    case 1: return QStringLiteral("Acoplado");
    default: return QString();
    }
}

void semis::lleno_lista(ListaItems& lista, propietarios& duenios, bool marcado)
{
    CacheNombres propietario_de([&duenios](int c) { return duenios.doy_nombre(c); });
    cons.LeoCompleto = true;
    cons.Open();
    cons.LeoCompleto = false;
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next()) {
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        auto f = [&](const char* c) { return doy_numero_3_decimales(cons.FieldByName(QLatin1String(c)).AsFloat()); };
        lista.agrego_fila({t("matricula"), propietario_de(n("propietario")), t("marca"), t("modelo"),
                           QString::number(n("ano")), t("chassis").trimmed(), nombre_tipo_semi(n("tipo")), f("arrastre"),
                           f("cap_carga"), f("vol_carga")},
                          n("codigo"), marcado);
    }
    lista.termino_cambios();
    cons.Close();
}

void semis::listaSemiPorPropietario(ListaItems& lista, propietarios& duenios, const QString& propietario_buscado,
                                    const QString& matricula_buscada)
{
    lista.limpio();
    const int cod_prop = propietario_buscado.isEmpty() ? 0 : duenios.doy_codigo(propietario_buscado);
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600011"));
    cons.SQL.Add(QStringLiteral("where 1 = 1"));
    if (!propietario_buscado.isEmpty())
        cons.SQL.Add(QStringLiteral("and propietario =") + numero(cod_prop));
    if (!matricula_buscada.isEmpty())
        cons.SQL.Add(QStringLiteral("and matricula=") + comillas(matricula_buscada));
    cons.SQL.Add(QStringLiteral("order by matricula"));
    lleno_lista(lista, duenios, false);
}

void semis::listaParaExportar(ListaItems& lista, propietarios& duenios)
{
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600011"));
    cons.SQL.Add(QStringLiteral("order by matricula"));
    lleno_lista(lista, duenios, true);
}

}  // namespace dravolt
