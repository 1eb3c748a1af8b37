#pragma once
// Test sheets: a grades-like mark sheet laid out with the sheet frame (MarcoHoja.h) through the
// report engine, rendered to a page image at a chosen resolution, filled in by a "teacher" and
// scanned with the faults of real paper (distortion kit); and the reading of such a page with
// the recognition engine, cell by cell, to compare with what was filled in.
#include <QImage>
#include <QPainterPath>
#include <QRandomGenerator>
#include <vector>

#include "reader/CabeceraNotas.h"
#include "reader/MarcoHoja.h"
#include "reader/MotorLectura.h"
#include "reader/PaginaFaltas.h"
#include "report/Page.h"
#include "report/Report.h"

namespace hojaprueba {

// The mark groups of a pupil row: cells are columns 14 + i of the frame.
inline constexpr int kColUnica = 14;   // a single choice among 6 cells (0..5)
inline constexpr int kColDoble = 21;   // a double choice among 6 cells (sum of the two)
inline constexpr int kColPromo = 28;   // a single choice among 8 cells
inline constexpr int kUltimaColumna = 58;  // 2M, as on a grades sheet with general options

struct Fila {
  int expediente = 0;
  int unica = -1;               // cell marked, −1 none
  std::vector<int> doble;       // cells marked (0, 1 or 2)
  int promo = -1;
  int dobleValor() const {
    int v = 0;
    for (int c : doble) v += c;
    return doble.empty() ? -1 : v;
  }
};

struct Hoja {
  tav::reader::CabeceraNotas cabecera;
  std::vector<Fila> filas;
};

// Page set-up of the test sheets: A4, 15 mm at the top (room for a rotated header above the
// image margins at 150 dpi), 10 mm elsewhere.
tav::report::PageSetup paginaPrueba();
tav::reader::MedidasMarco medidasPrueba();

// The report of one sheet: header rows 0 to 3 (squares, level and course, sheet data, the class
// and zeros) and
// one detail row per pupil (record number in six glyphs, the mark cells of the three groups).
tav::report::Report informe(const Hoja& hoja);
tav::report::Document paginas(const Hoja& hoja);

// The sheet's first page at `dpi`, in colour, unfilled.
QImage renderizar(const Hoja& hoja, int dpi);

// The box of cell column c on pupil row j (from 0) of the first page, in pixels at `dpi`.
QRect celdaPx(int c, int j, int dpi);

// A page in one bit per pixel (black below half grey), as the scanner window leaves it.
QImage unBit(const QImage& color);

// A random sheet with `filas` pupils.
Hoja hojaAleatoria(QRandomGenerator& azar, int filas);

// The distortion kit: what the teacher's pen and the scanner do to a page.
struct Distorsion {
  double giro = 0;            // degrees, about the page's centre
  double motas = 0;           // share of pixels flipped (speckle)
  bool lapizSuave = false;    // a light pencil scribble over some empty cells and glyphs
  bool marcaTachada = false;  // on one row, a cell marked, crossed out, and another one marked
  bool pliegue = false;       // a fold line across the page
  quint32 semilla = 1;
};

// Fills the marks of `hoja` with a pen, applies `d` and scans to one bit per pixel (threshold),
// as the scanner window leaves the page images. `tachadas` receives the rows that got a
// crossed-out mark.
QImage escanear(const Hoja& hoja, int dpi, const Distorsion& d, std::vector<int>* tachadas = nullptr);

// What the scanner does to any page already filled in: `d`'s rotation, the threshold to one bit
// per pixel and `d`'s speckle (the pen's and the paper's faults are the caller's).
QImage escanearPagina(QImage img, const Distorsion& d, QRandomGenerator& azar);

// A page scanned in colour or grey, as photo sheets are: moved by `desplazamiento` pixels on the
// glass, with the sensor's noise (each channel of each pixel off by up to `ruido` levels), and
// in grey levels when `gris`.
QImage escanearEnColor(const QImage& pagina, QPoint desplazamiento, int ruido, bool gris,
                       QRandomGenerator& azar);

// A light pencil stroke along `trazo` (pixels), seen by the scanner as a scatter of dark dots.
void lapiz(QImage& img, const QPainterPath& trazo, double anchoPx, QRandomGenerator& azar);

// A real sheet filled in: page `pagina` of `doc` rendered at `dpi`, with a pen mark in the lower
// half of each cell named by (column, row) of the sheet frame `m`, rows counted from the top
// margin (the page header's rows first, then the pupil rows).
QImage rellenarHoja(const tav::report::Document& doc, int pagina, int dpi,
                    const tav::reader::MedidasMarco& m, const std::vector<QPoint>& celdas,
                    QRandomGenerator& azar);

// The same pen marks on a page image at `dpi` printed with margins `mg`.
void marcarCeldas(QImage& img, const tav::report::Margins& mg, int dpi,
                  const tav::reader::MedidasMarco& m, const std::vector<QPoint>& celdas,
                  QRandomGenerator& azar);

// What a teacher marks on an absence sheet (HojasFaltas.h): the month, the kind of entry (monthly)
// or the fortnight (fortnightly), the subject, and per pupil row '1' at each mark position of
// AbsencePageRow::Marcas.
struct RellenoFaltas {
  int mes = 10;                 // 1 to 12; 0 none
  int tipo = -1;                // monthly: the kind cell marked, −1 none (reads as absences)
  int quincena = -1;            // fortnightly: the cell marked by hand, −1 none
  int asignatura = 0;           // the subject column, −1 none
  std::vector<QString> marcas;  // per pupil row
};
// The cells (column, row of the frame) the teacher fills in for `r` on a sheet of `modelo`.
std::vector<QPoint> celdasFaltas(const RellenoFaltas& r, tav::reader::ModeloFaltas modelo);

// A faint or half-erased mark: the left `fraccion` of the lower half of the cell (column, row of
// the frame `m`) on page image `img` of `doc` at `dpi`, darkened.
void marcaTenue(QImage& img, const tav::report::Document& doc, int dpi,
                const tav::reader::MedidasMarco& m, QPoint celda, double fraccion);

// What the engine read of one pupil row: each value as read, MotorLectura::kMarcaDudosa (−2)
// for a group that leaves a doubt, kExpedienteIlegible for a record number with an unreadable
// digit, kFilaNoEncontrada in every field of a row not found.
inline constexpr int kExpedienteIlegible = -3;
inline constexpr int kFilaNoEncontrada = -4;

struct FilaLeida {
  int expediente = kFilaNoEncontrada, unica = kFilaNoEncontrada, doble = kFilaNoEncontrada,
      promo = kFilaNoEncontrada;
};

struct Lectura {
  int resultadoCabecera = 0;  // 0 or the header line refused
  tav::reader::CabeceraNotas cabecera;
  std::vector<FilaLeida> filas;
};

Lectura leer(tav::reader::MotorLectura& motor, const QImage& pagina, int filas);

}  // namespace hojaprueba
