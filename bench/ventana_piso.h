#pragma once
// The window a floor fills: an editor's window is part of what a correct program does for a
// document (the clerk sees the document in it before "Aceptar"), so an editor benchmark's floor
// shows the same controls with the same contents, in the least costly way a correct program
// could: one window of plain controls, made once before the timing, with as many line edits,
// combo boxes, check boxes, text boxes and grids as the program's editor holds, refilled for
// each document with what the program's editor showed for it (the texts of every field, every
// combo's list and choice, every grid's rows). What the floor leaves out (reading the combos'
// lists from the database, the real form's layout, its handlers) only makes it smaller, so the
// ratio never flatters the program.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <vector>

namespace dravolt::bench {

class VentanaPiso {
public:
    // Takes what `editor` shows now (filled for the document) and makes the plain window.
    explicit VentanaPiso(const QWidget& editor)
    {
        for (const QLineEdit* e : editor.findChildren<QLineEdit*>()) {
            if (qobject_cast<const QComboBox*>(e->parent()))
                continue;   // a combo box's own edit
            m_textos.push_back(e->text());
        }
        for (const QComboBox* c : editor.findChildren<QComboBox*>()) {
            Combo x;
            for (int i = 0; i < c->count(); ++i)
                x.items.push_back(c->itemText(i));
            x.elegido = c->currentIndex();
            m_combos.push_back(std::move(x));
        }
        for (const QCheckBox* c : editor.findChildren<QCheckBox*>())
            m_marcas.push_back(c->isChecked());
        for (const QPlainTextEdit* t : editor.findChildren<QPlainTextEdit*>())
            m_notas.push_back(t->toPlainText());
        for (const QTreeWidget* t : editor.findChildren<QTreeWidget*>()) {
            Grilla g;
            g.columnas = t->columnCount();
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                QStringList fila;
                for (int c = 0; c < g.columnas; ++c)
                    fila.push_back(t->topLevelItem(i)->text(c));
                g.filas.push_back(fila);
            }
            m_grillas.push_back(std::move(g));
        }
        m_botones = int(editor.findChildren<QAbstractButton*>().size()) - int(m_marcas.size());
        QStringList etiquetas;
        for (const QLabel* l : editor.findChildren<QLabel*>())
            etiquetas.push_back(l->text());

        m_ventana = std::make_unique<QWidget>();
        m_ventana->resize(editor.size());
        auto* g = new QGridLayout(m_ventana.get());
        int fila = 0;
        const auto pongo = [&](QWidget* w, int ancho = 1) {
            g->addWidget(w, fila / 6, fila % 6, 1, ancho);
            fila += ancho;
        };
        for (size_t i = 0; i < m_textos.size(); ++i) {
            m_ediciones.push_back(new QLineEdit(m_ventana.get()));
            pongo(m_ediciones.back());
        }
        for (size_t i = 0; i < m_combos.size(); ++i) {
            m_listas.push_back(new QComboBox(m_ventana.get()));
            pongo(m_listas.back());
        }
        for (size_t i = 0; i < m_marcas.size(); ++i) {
            m_cajas.push_back(new QCheckBox(m_ventana.get()));
            pongo(m_cajas.back());
        }
        for (int i = 0; i < m_botones; ++i)
            pongo(new QPushButton(QStringLiteral("..."), m_ventana.get()));
        for (const QString& e : etiquetas)
            pongo(new QLabel(e, m_ventana.get()));
        fila = (fila + 5) / 6 * 6;
        for (size_t i = 0; i < m_notas.size(); ++i) {
            m_textos_largos.push_back(new QPlainTextEdit(m_ventana.get()));
            pongo(m_textos_largos.back(), 6);
        }
        for (const Grilla& x : m_grillas) {
            auto* t = new QTreeWidget(m_ventana.get());
            t->setColumnCount(x.columnas);
            t->setRootIsDecorated(false);
            m_arboles.push_back(t);
            pongo(t, 6);
        }
    }

    // Every control refilled with the document's contents, as a new document's editor is.
    void lleno()
    {
        for (size_t i = 0; i < m_ediciones.size(); ++i)
            m_ediciones[i]->setText(m_textos[i]);
        for (size_t i = 0; i < m_listas.size(); ++i) {
            m_listas[i]->clear();
            m_listas[i]->addItems(m_combos[i].items);
            m_listas[i]->setCurrentIndex(m_combos[i].elegido);
        }
        for (size_t i = 0; i < m_cajas.size(); ++i)
            m_cajas[i]->setChecked(m_marcas[i]);
        for (size_t i = 0; i < m_textos_largos.size(); ++i)
            m_textos_largos[i]->setPlainText(m_notas[i]);
        for (size_t i = 0; i < m_arboles.size(); ++i) {
            QTreeWidget* t = m_arboles[i];
            t->clear();
            QList<QTreeWidgetItem*> filas;
            filas.reserve(m_grillas[i].filas.size());
            for (const QStringList& f : m_grillas[i].filas)
                filas.push_back(new QTreeWidgetItem(f));
            t->addTopLevelItems(filas);
        }
    }

    // The window shown until it has painted, then hidden, as a modal editor is between its
    // opening and "Aceptar".
    void muestro()
    {
        m_ventana->show();
        QApplication::processEvents();
        m_ventana->hide();
    }

    int controles() const { return int(m_ventana->findChildren<QWidget*>().size()); }

private:
    struct Combo {
        QStringList items;
        int elegido = -1;
    };
    struct Grilla {
        int columnas = 1;
        std::vector<QStringList> filas;
    };
    std::vector<QString> m_textos;
    std::vector<Combo> m_combos;
    std::vector<bool> m_marcas;
    std::vector<QString> m_notas;
    std::vector<Grilla> m_grillas;
    int m_botones = 0;
    std::unique_ptr<QWidget> m_ventana;
    std::vector<QLineEdit*> m_ediciones;
    std::vector<QComboBox*> m_listas;
    std::vector<QCheckBox*> m_cajas;
    std::vector<QPlainTextEdit*> m_textos_largos;
    std::vector<QTreeWidget*> m_arboles;
};

}  // namespace dravolt::bench
