// A document's text in its box: the box of a definition that prints a field, and how a text
// the clerk types stands in it by the rule the sheet is drawn by.
#include "printing/motor/motor_interno.h"

#include "printing/motor/motor.h"
#include "printing/motor/motor_texto.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace dravolt::motor {

using namespace detalle;

namespace {

// The sheets are measured as a PDF export draws them.
constexpr double kPuntosPorPulgadaMedida = 1200.0;
// The most characters a measure looks for beyond a text: far more than any box holds.
constexpr qsizetype kTopeCaracteres = qsizetype(1) << 15;

}  // namespace

struct CasillaMotor::Interno {
    bool valida = false;
    Objeto o;
    QString conjunto;
    QString campo;
};

CasillaMotor::CasillaMotor(const QByteArray& definicion, const QString& conjunto, const QString& campo)
    : m(std::make_unique<Interno>())
{
    m->conjunto = conjunto;
    m->campo = campo;
    const auto pagina = pagina_leida(definicion);
    if (!pagina)
        return;
    // A mark no template holds: the memo whose text, filled in, shows it prints the field.
    const QString marca = QStringLiteral("\uE000\uE001\uE000");
    const DatosInforme con_marca{{conjunto, CamposDatos{{campo, marca}}}};
    const Datos datos(con_marca);
    for (const Objeto& o : pagina->objetos)
        if (o.clase == Clase::Memo && expando(o, datos, nullptr).contains(marca)) {
            m->o = o;
            m->valida = true;
            return;
        }
}

CasillaMotor::~CasillaMotor() = default;
CasillaMotor::CasillaMotor(const CasillaMotor& otra) : m(std::make_unique<Interno>(*otra.m)) {}
CasillaMotor& CasillaMotor::operator=(const CasillaMotor& otra)
{
    if (this != &otra)
        *m = *otra.m;
    return *this;
}

bool CasillaMotor::valida() const { return m->valida; }

QString CasillaMotor::casilla() const { return m->valida ? casilla_de(m->o) : QString(); }

EspacioCasilla CasillaMotor::espacio(const QString& texto, const std::function<QString(const QString&)>& valor_de) const
{
    EspacioCasilla e;
    if (!m->valida)
        return e;
    e.casilla = casilla_de(m->o);
    QImage hoja(1, 1, QImage::Format_RGB32);
    const int por_metro = int(std::lround(kPuntosPorPulgadaMedida / (kMilimetrosPorPulgada / 1000.0)));
    hoja.setDotsPerMeterX(por_metro);
    hoja.setDotsPerMeterY(por_metro);
    QPainter p(&hoja);
    Lienzo l;
    l.puntos_por_mm = p.device()->logicalDpiX() / kMilimetrosPorPulgada;
    const bool del_documento = es_del_documento(m->o);
    auto encaje = [&](const QString& t) {
        const DatosInforme valor{{m->conjunto, CamposDatos{{m->campo, valor_de ? valor_de(t) : t}}}};
        const Datos datos(valor);
        return encaje_memo(p, m->o, l, expando(m->o, datos, nullptr), del_documento);
    };
    auto entra = [&](const QString& t) { return encaje(t) != EncajeCasilla::NoEntra; };
    e.encaje = encaje(texto);
    if (e.encaje == EncajeCasilla::NoEntra) {
        // The longest start of the text that fits: the rest is what is left out.
        const qsizetype si = ultimo_que_entra(0, texto.size(), [&](qsizetype n) { return entra(texto.left(n)); });
        e.caracteres = int(texto.size() - si);
        return e;
    }
    // More of the same kind of characters typed on after the text, its line breaks left out (a
    // blank text: capitals and blanks, as routes and addresses are written).
    QString muestra = texto;
    muestra.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (muestra.trimmed().isEmpty())
        muestra = QStringLiteral("ABCDEFGH IJKLMNOP QRSTUVWX YZ ");
    auto con = [&](qsizetype n) {
        QString r = texto;
        r.reserve(texto.size() + n);
        for (qsizetype i = 0; i < n; ++i)
            r += muestra[i % muestra.size()];
        return r;
    };
    qsizetype si = 0, no = 16;
    while (entra(con(no))) {
        si = no;
        if (no >= kTopeCaracteres) {
            e.caracteres = int(no);
            return e;
        }
        no *= 2;
    }
    e.caracteres = int(ultimo_que_entra(si, no, [&](qsizetype n) { return entra(con(n)); }));
    return e;
}

}  // namespace dravolt::motor
