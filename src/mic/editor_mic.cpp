#include "mic/editor_mic.h"

#include "common/bitacora.h"
#include "common/consultas.h"
#include "common/errores.h"
#include "common/funciones.h"
#include "common/transaccion.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "parties/te_empresa.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTime>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;

RechazoMic general(int n, const QString& mensaje, const char* foco)
{
    return {n, mensaje, kPaginaGenerales, QString::fromLatin1(foco)};
}

RechazoMic de_ruta(int n, const QString& mensaje, const char* foco)
{
    return {n, mensaje, kPaginaRuta, QString::fromLatin1(foco)};
}

bool vacio(const std::optional<int>& combo)
{
    return !combo || *combo == 0;
}

std::optional<RechazoMic> reglas_tipo(const ValoresEditorMic& v,
                                      const std::function<bool(PreguntaMic, const QString&)>& pregunto)
{
    const QString& pais = v.pais_local;
    const bool origen_local = v.pais_origen.value_or(0) == kPaisLocal;
    const bool destino_local = v.pais_destino.value_or(0) == kPaisLocal;
    switch (v.tipo.value_or(-1)) {
    case 0:
        if (origen_local)
            return general(16, QStringLiteral("Si es MIC de ingreso Pais de origen no puede ser ") + pais, "paisorigen");
        if (!destino_local)
            return general(16, QStringLiteral("Si es MIC de ingreso Pais de Destino debe ser ") + pais, "paisdestino");
        if (vacio(v.ingreso))
            return general(16, QStringLiteral("Debe seleccionar aduana de Ingreso"), "ingreso");
        if (!vacio(v.salida))
            return general(16, QStringLiteral("En manifiesto de Ingreso no se debe seleccionar aduana de salida"), "salida");
        break;
    case 1:
        if (!origen_local
            && !pregunto(PreguntaMic::Confirmacion,
                         QStringLiteral("Si es MIC de egreso Pais de origen debe ser ") + pais + QStringLiteral(", continua?")))
            return general(16, QString(), "paisorigen");
        if (destino_local)
            return general(16, QStringLiteral("Si es MIC de egreso Pais de Destino no puede ser ") + pais, "paisdestino");
        if (vacio(v.salida))
            return general(16, QStringLiteral("Debe seleccionar aduana de Salida"), "salida");
        if (!vacio(v.ingreso))
            return general(16, QStringLiteral("En manifiesto de Salida no se debe seleccionar aduana de Ingreso"), "ingreso");
        break;
    case 2:
        if (origen_local
            && !pregunto(PreguntaMic::Informacion,
                         QStringLiteral("Atencion: MIC de Transito Internacional - Pais de origen no deberia ser ") + pais
                             + QStringLiteral(" Continua?")))
            return general(16, QString(), "paisorigen");
        if (destino_local
            && !pregunto(PreguntaMic::Informacion,
                         QStringLiteral("Atencion: MIC de Transito Internacional - Pais de destino no deberia ser ") + pais
                             + QStringLiteral(" Continua?")))
            return RechazoMic{16, QString(), QString(), QStringLiteral("paisdestino")};
        if (vacio(v.ingreso))
            return general(16, QStringLiteral("Debe seleccionar aduana de Ingreso"), "ingreso");
        if (vacio(v.salida))
            return general(16, QStringLiteral("Debe seleccionar aduana de Salida"), "salida");
        break;
    default:
        break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<RechazoMic> chequeo_tipo_mic(const ValoresEditorMic& v,
                                           const std::function<bool(PreguntaMic, const QString&)>& pregunto)
{
    return reglas_tipo(v, pregunto);
}

std::optional<QString> fecha_oficializacion(const QString& fecha, const QString& hora)
{
    const QDate d = QDate::fromString(fecha.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QTime t = QTime::fromString(hora.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyyMMdd")) + t.toString(QStringLiteral("HHmmss"));
}

std::optional<RechazoMic> chequeo_editor_mic(const ValoresEditorMic& v,
                                             const std::function<bool(PreguntaMic, const QString&)>& pregunto)
{
    if (v.numero.trimmed().isEmpty())
        return general(1, QStringLiteral("Debe declarar Nro de MIC/DTA"), "numero");
    if (vacio(v.empresa))
        return general(2, QStringLiteral("Debe declarar Empresa de MIC/DTA"), "empresa");
    if (vacio(v.pais_origen))
        return general(3, QStringLiteral("Debe seleccionar pais de Origen"), "paisorigen");
    if (vacio(v.pais_destino))
        return general(4, QStringLiteral("Debe seleccionar pais de Destino"), "paisdestino");
    if (vacio(v.tipo_transp)) {
        if (v.tipo_transp_visible)
            return general(5, QStringLiteral("Debe declarar tipo de MIC/DTA"), "tipotransporte");
        return RechazoMic{5, QStringLiteral("Falta el tipo de Manifiesto. Comunicarse con Veltrasco Ltda."), {}, {}};
    }
    if (!v.fecha_cruce)
        return general(6, QStringLiteral("Fecha de Cruce Incorrecta"), "fecha");
    if (!v.fecha_emision)
        return general(7, QStringLiteral("Fecha de Emision Incorrecta"), "fecha_emision");
    if (!v.fecha_llegada)
        return general(8, QStringLiteral("Fecha de Llegada Incorrecta"), "fecha_llegada");
    bool es_numero = false;
    const int dias = v.dias.trimmed().toInt(&es_numero);
    if (!es_numero || dias == 0)
        return general(9, QStringLiteral("Dias de duracion del viaje Incorrecto"), "dias");
    if (*v.fecha_cruce > *v.fecha_llegada)
        return general(10, QStringLiteral("Fecha de llegada menor a fecha de cruce"), "fecha_llegada");
    if (v.numero_existe)
        return RechazoMic{11, QStringLiteral("Nro de MIC/DTA ya existe"), {}, QStringLiteral("numero")};
    if (vacio(v.partida))
        return general(12, QStringLiteral("Debe indicar Lugar de partida del viaje"), "partida");
    if (v.destino.trimmed().isEmpty())
        return general(13, QStringLiteral("Debe indicar Lugar de Destino del viaje"), "destino");
    if (vacio(v.camion))
        return general(14, QStringLiteral("Debe declarar Matricula del Tractor"), "mat_trac");
    if (!v.tipo)
        return general(15, QStringLiteral("Debe declarar Tipo de Manifiesto"), "tipo");
    if (auto r = reglas_tipo(v, pregunto))
        return r;
    if (v.camion_sin_propietario
        && !pregunto(PreguntaMic::Confirmacion,
                     QStringLiteral("Camion ") + v.matricula_camion + QStringLiteral(" no tiene propietario. Continua?")))
        return RechazoMic{17, {}, {}, {}};
    if (v.semi > 0 && v.semi_sin_propietario
        && !pregunto(PreguntaMic::Confirmacion,
                     QStringLiteral("Semi/Acoplado ") + v.matricula_semi + QStringLiteral(" no tiene propietario. Continua?")))
        return RechazoMic{18, {}, {}, {}};
    if (v.ruta.trimmed().isEmpty())
        return de_ruta(19, QStringLiteral("Debe indicar la Ruta"), "ruta");
    if (!v.ruta_sin_cambios && !parto_ruta(v.ruta))
        return de_ruta(19, QStringLiteral("La Ruta excede el largo permitido"), "ruta");
    if (vacio(v.ciudad_salida))
        return de_ruta(20, QStringLiteral("Debe indicar ciudad de Salida"), "ciudad_salida");
    if (vacio(v.ciudad_entrada))
        return de_ruta(21, QStringLiteral("Debe indicar ciudad de Entrada"), "ciudad_entrada");
    if (!v.aduana_entrada)
        return de_ruta(22, QStringLiteral("Debe indicar Aduana de Entrada"), "aduana_entrada");
    if (!v.lugar_op_entrada)
        return de_ruta(23, QStringLiteral("Debe indicar Lugar operativo de Entrada"), "lugar_op_entrada");
    if (!v.aduana_destino)
        return de_ruta(24, QStringLiteral("Debe indicar Aduana de Destino"), "aduana_destino");
    if (!v.lugar_op_destino)
        return de_ruta(25, QStringLiteral("Debe indicar Lugar operativo de Destino"), "lugar_op_destino");
    if (vacio(v.chofer))
        return general(26, QStringLiteral("Debe seleccionar un chofer"), "choferes");
    if (v.tipo_impresion == 1) {
        if (v.camion_de_la_empresa && v.poliza_empresa.trimmed().isEmpty())
            return general(27, QStringLiteral("Faltan datos de poliza en la empresa"), "empresa");
        if (!v.camion_de_la_empresa && v.poliza_camion.trimmed().isEmpty())
            return general(27, QStringLiteral("Faltan datos de poliza en el camion"), "mat_trac");
    }
    if (v.oficializacion_visible && !v.fecha_ofi.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) {
        if (!QDate::fromString(v.fecha_ofi.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid())
            return general(28, QStringLiteral("Fecha de Oficializacion Invalida"), "fecha_ofi");
        if (!fecha_oficializacion(v.fecha_ofi, v.hora_ofi))
            return general(28, QStringLiteral("Hora de Oficializacion Invalida"), "hora_ofi");
    }
    return std::nullopt;
}

namespace {

// The field check `chequeo` asks for, taken as completed; false when no field answers it.
bool supongo_completo(ValoresEditorMic& v, int chequeo)
{
    const QDate algun_dia(2000, 1, 1);
    switch (chequeo) {
    case 1: v.numero = QStringLiteral("-"); return true;
    case 2: v.empresa = 1; return true;
    case 3: v.pais_origen = 1; return true;
    case 4: v.pais_destino = 1; return true;
    case 5: v.tipo_transp = 1; return true;
    case 6: v.fecha_cruce = v.fecha_llegada.value_or(algun_dia); return true;
    case 7: v.fecha_emision = algun_dia; return true;
    case 8: v.fecha_llegada = v.fecha_cruce.value_or(algun_dia); return true;
    case 9: v.dias = QStringLiteral("1"); return true;
    case 10: v.fecha_llegada = v.fecha_cruce; return true;
    case 11: v.numero_existe = false; return true;
    case 12: v.partida = 1; return true;
    case 13: v.destino = QStringLiteral("-"); return true;
    case 14: v.camion = 1; return true;
    case 19: v.ruta = QStringLiteral("-"); v.ruta_sin_cambios = true; return true;
    case 20: v.ciudad_salida = 1; return true;
    case 21: v.ciudad_entrada = 1; return true;
    case 22: v.aduana_entrada = 1; return true;
    case 23: v.lugar_op_entrada = 1; return true;
    case 24: v.aduana_destino = 1; return true;
    case 25: v.lugar_op_destino = 1; return true;
    case 26: v.chofer = 1; return true;
    case 27: v.tipo_impresion = 0; return true;
    case 28: v.oficializacion_visible = false; return true;
    default: return false;
    }
}

}  // namespace

QStringList faltas_editor_mic(ValoresEditorMic v, const std::function<void(const QString&)>& pregunta)
{
    QStringList faltas;
    QStringList preguntas;
    // Each pass gets one check further: at most one pass per check.
    for (int vuelta = 0; vuelta <= 28; ++vuelta) {
        const auto r = chequeo_editor_mic(v, [&](PreguntaMic, const QString& texto) {
            if (!preguntas.contains(texto)) {
                preguntas << texto;
                pregunta(texto);
            }
            return true;
        });
        if (!r)
            break;
        if (!r->mensaje.isEmpty())
            faltas << r->mensaje;
        if (!supongo_completo(v, r->chequeo))
            break;
    }
    return faltas;
}

std::optional<QStringList> parto_ruta(const QString& texto)
{
    // Every line break is stored as CR LF, whichever of CR LF, LF or CR the text holds.
    QString t = texto.trimmed();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString cod = codifico_saltos(QStringLiteral("OUT"), t);
    if (cod.size() > 3 * mic::kRuta)
        return std::nullopt;
    return QStringList{cod.left(mic::kRuta), cod.mid(mic::kRuta, mic::kRuta), cod.mid(2 * mic::kRuta, mic::kRuta)};
}

QString junto_ruta(const QString& ruta1, const QString& ruta2, const QString& ruta3)
{
    return codifico_saltos(QStringLiteral("IN"), ruta1 + ruta2 + ruta3);
}

std::optional<QStringList> ruta_a_guardar(const QString& texto, const QString& texto_cargado, const QStringList& guardada)
{
    if (texto == texto_cargado && guardada.size() == 3)
        return guardada;
    return parto_ruta(texto);
}

CodigoMic codigo_y_estado_mic(const SituacionMic& s)
{
    CodigoMic r = s.antes;
    r.tiene_cambios = s.tiene_cambios;
    QString dna = s.numero_dna;
    if (s.oficializacion_visible && s.fecha_ofi_vacia && s.oficializar_lastre) {
        r.tipo_reg = QStringLiteral("O");
        r.modificado = true;
    }
    if (!s.numerado)
        r.tiene_cambios = true;
    if (s.nro_habilitado) {
        r.tiene_cambios = true;
        dna = s.nro.trimmed();
        if (dna.isEmpty() || dna == QLatin1String("0")) {
            r.desnumero = true;
            r.estado = 0;
            dna.clear();
        }
    }
    if (r.tiene_cambios) {
        if (dna.isEmpty()) {
            r.tipo_reg = QStringLiteral("A");
            r.estado = 0;
        } else if (!s.oficializar_lastre) {
            r.tipo_reg = QStringLiteral("M");
            r.estado = 5;
        }
        r.modificado = true;
    } else if (s.crts_cambiaron) {
        r.estado = dna.isEmpty() ? 0 : 5;
        r.modificado = true;
    }
    return r;
}

namespace {

// Packages as the clerk reads them: no decimals unless the amount has them.
QString bultos_texto(double v)
{
    return QLocale().toString(v, 'f', QLocale::FloatingPointShortest);
}

// Packages compared to a thousandth: what the editors keep and customs receives.
bool mayor(double a, double b)
{
    return a - b > 0.0005;
}

}  // namespace

bool asocio_lo_que_queda(Mic_linea& l, const QString& contenedor)
{
    if (l.Asoc_Cont.get_contenedor(contenedor))
        return true;
    const double resto = l.bultos - l.Asoc_Cont.bultos_declarados(contenedor);
    if (!mayor(resto, 0))
        return false;
    l.Asoc_Cont.agregar_aso(contenedor, resto);
    return true;
}

QString exceso_bultos_contenedores(const mic& m)
{
    for (const auto& c : m.crts)
        for (const auto& l : c->lineas) {
            const double declarados = l->Asoc_Cont.bultos_declarados();
            if (mayor(declarados, l->bultos))
                return QStringLiteral("La línea %1 del CRT %2 lleva %3 bultos y sus contenedores declaran %4. "
                                      "Corrija los bultos de sus asociaciones con contenedores.")
                    .arg(l->linea)
                    .arg(c->numero_crt.trimmed(), bultos_texto(l->bultos), bultos_texto(declarados));
        }
    return QString();
}

std::vector<std::pair<QString, double>> bultos_por_contenedor(const mic& m)
{
    std::vector<std::pair<QString, double>> r;
    for (const auto& k : m.Contenedores) {
        double total = 0;
        for (const auto& c : m.crts)
            for (const auto& l : c->lineas)
                for (const auto& a : l->Asoc_Cont)
                    if (a->contenedor == k->numero && a->operacion != QLatin1String("B"))
                        total += a->bultos;
        r.emplace_back(k->numero, total);
    }
    return r;
}

bool numero_mic_cumple_formato(empresa& e, const QString& numero, int pais)
{
    const Numeracion* fila = e.Numeraciones.doy_numeracion_para_pais(pais);
    if (!fila)
        fila = e.Numeraciones.doy_numeracion_para_pais(0);
    if (!fila || fila->formato_mic.trimmed().isEmpty())
        return true;
    const int n = empresa::extraigo_numero(fila->formato_mic, numero, 1);
    return n > 0 && empresa::formateo_numero(n, fila->formato_mic) == numero;
}

GuardadoMic salvo_mic_editor(mic& m, empresa* numeracion, bool desnumero, const std::vector<CambioLineaCrt>& cambios,
                             QString* error)
{
    try {
        Transaccion tx(m.base());
        bloqueo_asignacion_claves(m.base(), QStringLiteral("TR600007"));
        m.numero = m.numero.trimmed();
        if (m.existe_mic(m.numero, m.empresa, m.id()))
            return GuardadoMic::NumeroExiste;
        if (numeracion)
            numeracion->registro_numero(QStringLiteral("MIC"), m.numero, m.pais_destino, m.numero_automatico);
        if (desnumero) {
            m.desnumero_crts();
            m.fecha_manif.clear();
            m.deposito.clear();
            m.numero_dna.clear();
            if (m.id() > 0)
                m.seteo_numerado(m.id(), false);
            m.numerado = false;
        }
        m.salvo(false);
        for (const CambioLineaCrt& c : cambios) {
            crt* lineas_crt = m.crt_asignado();
            if (!lineas_crt)
                break;
            lineas_crt->cambio_tipo_bulto_linea(c.cod_crt, c.linea, c.tipo_bulto);
            lineas_crt->cambio_moneda_linea(c.cod_crt, c.linea, c.moneda);
        }
        tx.commit();
        return GuardadoMic::Guardado;
    } catch (const ErrorBase& e) {
        qCWarning(lcBD).noquote() << "No se guardó el manifiesto" << m.numero << ":" << e.texto();
        if (error)
            *error = e.texto();
        return GuardadoMic::Fallo;
    }
}

QStringList quito_lineas_inexistentes(mic& m, std::vector<CambioLineaCrt>& cambios)
{
    QStringList claves;
    for (int i = 0; i < m.crts.Count(); ++i)
        if (m.crts.get_item(i)->cod_crt > 0 && !claves.contains(QString::number(m.crts.get_item(i)->cod_crt)))
            claves << QString::number(m.crts.get_item(i)->cod_crt);
    if (claves.isEmpty())
        return {};
    QSet<QPair<int, int>> guardadas;
    QHash<int, QString> numeros;
    TVtxQuery cons(m.base());
    for (abro_sql(cons, {QStringLiteral("select numero, linea from TR600003"),
                         QStringLiteral("where numero in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
         !cons.Eof(); cons.Next())
        guardadas.insert({cons.Fields(0).AsInteger(), cons.Fields(1).AsInteger()});
    cons.Close();
    for (abro_sql(cons, {QStringLiteral("select codigo, numero from TR600004"),
                         QStringLiteral("where codigo in (") + claves.join(QLatin1Char(',')) + QLatin1Char(')')});
         !cons.Eof(); cons.Next())
        numeros.insert(cons.Fields(0).AsInteger(), cons.Fields(1).AsString().trimmed());
    cons.Close();
    // What the stored manifest already carries is held by the CRT's own save: never gone.
    QSet<QPair<int, int>> del_manifiesto;
    if (m.id() > 0) {
        for (abro_sql(cons, {QStringLiteral("select cod_crt, linea from TR600009 where codigo=") + QString::number(m.id())});
             !cons.Eof(); cons.Next())
            del_manifiesto.insert({cons.Fields(0).AsInteger(), cons.Fields(1).AsInteger()});
        cons.Close();
    }

    QStringList quitadas;
    for (int i = m.crts.Count() - 1; i >= 0; --i) {
        Mic_CRT& c = *m.crts.get_item(i);
        const QString numero = !c.numero_crt.trimmed().isEmpty() ? c.numero_crt.trimmed()
                               : numeros.contains(c.cod_crt)      ? numeros.value(c.cod_crt)
                                                                  : QStringLiteral("de código %1").arg(c.cod_crt);
        QStringList de_este;
        for (int j = c.lineas.Count() - 1; j >= 0; --j) {
            const Mic_linea& l = *c.lineas.get_item(j);
            if (l.historica || guardadas.contains({c.cod_crt, l.linea}) || del_manifiesto.contains({c.cod_crt, l.linea}))
                continue;
            de_este.prepend(QStringLiteral("línea %1 del CRT %2").arg(l.linea).arg(numero));
            const int linea = l.linea;
            std::erase_if(cambios, [&](const CambioLineaCrt& x) { return x.cod_crt == c.cod_crt && x.linea == linea; });
            c.lineas.elimino(j);
        }
        quitadas = de_este + quitadas;
        if (!de_este.isEmpty() && c.lineas.Count() == 0)
            m.crts.elimino(i);
    }
    return quitadas;
}

QString aviso_lineas_quitadas(const QStringList& quitadas)
{
    if (quitadas.isEmpty())
        return QString();
    if (quitadas.size() == 1)
        return QStringLiteral("No se guardó nada: la ") + quitadas.front()
               + QStringLiteral(" ya no existe (otra estación la quitó del CRT o cambió su número) y se quitó de este "
                                "manifiesto. Revise el manifiesto y pulse Aceptar para guardarlo.");
    return QStringLiteral("No se guardó nada: estas líneas ya no existen (otra estación las quitó de su CRT o cambió su "
                          "número) y se quitaron de este manifiesto: ")
           + quitadas.join(QStringLiteral("; "))
           + QStringLiteral(". Revise el manifiesto y pulse Aceptar para guardarlo.");
}

}  // namespace dravolt
