#pragma once
// The three image lists of the main window's toolbars (32 x 32). A toolbar row of the menu tables
// chooses one of them (1, 2 or 3) and its buttons give an index into it. The pictures come from
// the desktop's icon theme by name, with Qt's standard icons where the theme has none; the
// program's own subjects (manifests, waybills, trucks, customs...) are the program's own pictures
// ("dravolt-*", see iconos_acciones.h). The indexes are fixed: the menu tables depend on them.
//
// List 1, general (the top bar): 0 manifests, 1 waybills, 2 customers, 3 general data, 4 send to
// customs, 5 consolidations, 6 configuration, 7 mail, 8 about, 9 new, 10 modify, 11 delete,
// 12 print, 13 listing, 14 export, 15 update (still), 16 open, 17 copy, 18 find, 19 refresh,
// 20 accept, 21 download, 22 update (blinking), 23 clear.
// List 2, documents: 0 new, 1 modify, 2 delete, 3 restore, 4 duplicate, 5 print, 6 PDF, 7 preview,
// 8 edit print, 9 rebuild print, 10 listing, 11 import, 12 export, 13 download, 14 authorize,
// 15 send, 16 images, 17 clear, 18 voucher, 19 folder, 20 web officialization.
// List 3, master data: 0 trucks, 1 trailers, 2 drivers, 3 owners, 4 companies, 5 cities,
// 6 customs offices, 7 package types, 8 print configuration, 9 new, 10 modify, 11 delete,
// 12 listing, 13 reassign, 14 representatives, 15 back side, 16 fonts.

#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <vector>

namespace dravolt {

class ListaImagenes : public QObject {
    Q_OBJECT
public:
    static constexpr int kLado = 32;

    // List 1, 2 or 3, named "ImageList1" ... "ImageList3".
    ListaImagenes(int numero, QObject* parent = nullptr);

    int numero() const { return m_numero; }
    int Count() const { return static_cast<int>(m_iconos.size()); }
    // The picture at `indice`; a null icon outside the list (a negative index shows nothing).
    QIcon icono(int indice) const;

private:
    int m_numero;
    std::vector<QIcon> m_iconos;
};

// How many pictures list 1, 2 or 3 holds (0 for another number).
int cantidad_imagenes_lista(int numero);

}  // namespace dravolt
