#pragma once
// What the files of the CRT editor share: the combo helpers, what the lines grid shows and the
// editor's private data. Only the editor's own files include this.

#include "widgets/estado_inicial.h"
#include "crt/te_crt.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;

namespace dravolt {

namespace editor_crt {

// The code chosen in the combo; 0 when nothing is chosen.
int codigo_de(const QComboBox* c);

// Chooses the code without the combo's signals; nothing chosen when the combo does not list it.
void elijo(QComboBox* c, int codigo);

// What a row of the lines grid shows of its line.
struct FilaMostrada {
    QStringList descripcion;
    double bultos = 0;
    QString tipobulto;
    double pesobruto = 0;
    double valor = 0;
    int moneda = 0;

    explicit FilaMostrada(const crt_lin& l)
        : descripcion(l.LineasDescripcion), bultos(l.bultos), tipobulto(l.tipobulto), pesobruto(l.pesobruto),
          valor(l.valor), moneda(l.moneda)
    {
    }
    bool operator==(const FilaMostrada&) const = default;
};

// What the lines grid was last filled with: the rows and each currency's name.
struct LineasMostradas {
    std::vector<FilaMostrada> filas;
    QHash<int, QString> monedas;
};

// The editor's state beyond its controls (TFrm_Crt::d), its members handed the editor's
// EstadoInicial too.
struct Datos {
    explicit Datos(EstadoInicial& inicial) : m_inicial(inicial) {}
    EstadoInicial& m_inicial;
    Inicial<std::vector<crt_lin>> lineas{m_inicial};
    Inicial<std::shared_ptr<const editor_crt::LineasMostradas>> mostradas{m_inicial};   // the lines the grid was last filled with
    Inicial<int> numero_automatico{m_inicial, 0};
};

}  // namespace editor_crt

}  // namespace dravolt
