#pragma once
// The template designer: one page of a report definition drawn as it prints, its objects
// selected, moved and resized with the mouse and the arrow keys (one unit; with Shift one
// millimetre), memos, shapes, lines and pictures added, deleted, copied and pasted; a property
// panel, the page setup, a tree of the print data sets whose fields dropped on the page become
// bound memos, and a preview with the data sets' current values and the text expressions that
// name no field. Objects of classes it does not draw are kept, listed and written back.
//
// It holds the definition in memory (ModeloDisenio); the configuration form hands it the
// template's definition and reads back its definition text.

#include "printing/config_impresion.h"
#include "printing/modelo_disenio.h"
#include "printing/forms/lienzo_disenio.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QTreeWidget;
class QToolBar;

namespace dravolt {

class TDisenadorPlantillas : public QWidget, public DisenadorDelLienzo {
    Q_OBJECT
public:
    explicit TDisenadorPlantillas(QWidget* parent = nullptr);
    ~TDisenadorPlantillas() override;

    // Replaces the design; a definition that cannot be read shows the definitions' message and
    // leaves the design as it was (false).
    bool cargo_definicion(const QByteArray& definicion);
    QByteArray definicion() const { return m_modelo.definicion(); }
    // Replaces the data sets offered in the tree and used by the preview.
    void pongo_juegos(const QList<JuegoDatosDisenio>& juegos);

    ModeloDisenio& modelo() override { return m_modelo; }
    QList<int> seleccion() const;
    void selecciono(const QList<int>& indices);

    // The operations of the toolbar and the keys.
    int agrego(const QString& clase);
    int suelto_campo(const QString& juego, const QString& campo, const QPointF& posicion) override;
    void elimino_seleccion() override;
    void copio_seleccion() override;
    void pego() override;
    bool muevo_seleccion(double dx, double dy) override;
    // The page setup dialog ("Configurar página").
    void configuro_pagina();
    // The page background from an image file, or cleared.
    bool pongo_fondo_de_archivo(const QString& archivo);
    bool pongo_imagen_de_archivo(int indice, const QString& archivo);
    // The sheet as it prints with the data sets' values; the expressions that name no field.
    QImage imagen_vista_previa(double puntos_por_pulgada = 96.0) const;
    QStringList expresiones_sin_campo() const;
    void vista_previa();

    // After a change made from outside the panel (tests, the form).
    void refresco() override;

    // The dialogs the panel opens (font, colour, image file); tests replace them.
    std::function<std::optional<QFont>(const QFont&)> pido_fuente;
    std::function<std::optional<QColor>(const QColor&)> pido_color;
    std::function<QString()> pido_imagen;

    // The toolbar is DisenadorDelLienzo::barra.
    QTreeWidget* arbolDatos;
    QListWidget* lstOtros;          // objects of other classes: kept, not drawn
    LienzoDisenio* lienzo;
    // Property panel
    QLineEdit* edtNombre;
    QDoubleSpinBox* edtIzquierda;
    QDoubleSpinBox* edtArriba;
    QDoubleSpinBox* edtAncho;
    QDoubleSpinBox* edtAlto;
    QPlainTextEdit* edtTexto;
    QComboBox* cmbJuego;
    QComboBox* cmbCampo;
    QPushButton* btnFuente;
    QPushButton* btnColor;
    QComboBox* cmbAlineacion;
    QLineEdit* edtAnchoMarco;
    QLineEdit* edtColorMarco;
    QComboBox* cmbForma;
    QCheckBox* chkDiagonal;
    QPushButton* btnImagen;
    QLabel* lblAvisos;

signals:
    void cambio();

private:
    // The designer part by part: the toolbar, the data tree with the other objects, the
    // property panel, its dialogs and handlers.
    void creo_barra();
    QWidget* creo_datos_y_otros();
    QWidget* creo_panel_propiedades();
    void creo_campos_propiedades(QWidget* panel);
    void pongo_dialogos();
    void conecto_propiedades();
    void elijo_fuente();
    void elijo_color();
    void muestro_propiedades();
    void aplico_propiedades();
    void redibujo(const QList<int>& seleccion);
    void lleno_campos(const QString& juego);
    int unico() const;      // the one selected object; -1 with none or several

    ModeloDisenio m_modelo;
    QList<JuegoDatosDisenio> m_juegos;
    QByteArray m_portapapeles;
    bool m_cargando = false;
};

}  // namespace dravolt
