#pragma once
// Reading a photo sheet (HojasFotos.h) back: the page, scanned at 100 dots per inch in colour or
// grey, carries no marks, so the user names the group and the number of the sheet's first pupil;
// the boxes are cut out at the positions the page margins give and stored as the pupils'
// photographs in FOTOS of the photographs folder, in the form the pupil record shows them.
//
// A box in which nothing was stuck is left alone: an existing photograph is never replaced by an
// empty box. The boxes passed over are told to the user at the end of the page.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

#include "AjustesLumio.h"

namespace tav::reader {

class EstadoLectura;
class TDM;

// The pixel geometry of a photo page at D = 100 / 25.4 dots per millimetre: the sheet's cells
// (2 × 7 mm, each an even number of pixels), gap and pitch, and the box the reader cuts.
struct GeometriaFotos {
  static constexpr double D = 100 / 25.4;
  int Wp = 0, Hp = 0, Gp = 0, Pp = 0;  // cell width and height, gap, pitch
  int Bw = 0, Bh = 0;                  // box width (14·Wp) and height (4.5·Pp)
};
GeometriaFotos GeometriaPaginaFotos();

// Box `columna` (0 to 5) of box row `fila` (0 to 5) of a page printed with these margins (mm),
// in page pixels: its top-left corner and the box's size.
QRect CajaFoto(int fila, int columna, double margenSuperior, double margenIzquierdo);

// The area of a box that is cut: inside its frame, one pixel in.
QRect ZonaRecortada(const QRect& caja);

// The picture stored for a box: the cut area stretched over the picture but for its last two
// columns and rows, which stay white; Bw × Bh pixels.
QImage CutPhoto(const QImage& pagina, const QRect& caja);

// Whether the picture of a box holds no photograph: nearly every pixel is the paper's colour (the
// printed name and the frame's hairlines are far too few to count).
bool CajaSinFoto(const QImage& foto);

// A picture as the pupil record keeps it in FOTO: a Windows bitmap behind the picture head.
QByteArray ValorFoto(const QImage& foto);

// The number typed for the sheet's first pupil, when it is a whole number.
std::optional<int> NumeroPrimerAlumno(const QString& texto);
QString TextoNumeroPrimerAlumnoIncorrecto();

struct ResultadoFotos {
  bool Leida = false;         // the page was read (whatever it held)
  std::vector<int> Grabados;  // pupils (positions in the loaded list) whose photo was stored
  std::vector<int> SinFoto;   // pupils whose box held nothing: their photo is unchanged
  QVector<QRect> Zonas;       // the areas cut, in page pixels
};

// One page: asks the group and first pupil (EstadoLectura::elegirGrupoFotos), loads the group,
// cuts its boxes and stores their pictures. A page is not read when the dialog was not closed
// with OK, when the number is not a whole number, the level, course or group is empty, or the
// group has no pupil of that number; the user is told why but for the first case. Throws the
// engine's error when FOTOS cannot be written.
ResultadoFotos ReadPhotoSheet(EstadoLectura& estado, TDM& dm, const QImage& pagina,
                              const SharedSettings& ajustes);

// ReadPhotoSheet with "Salvando fotos" in the status line, cleared when the page was read.
ResultadoFotos ReadPhotoPage(EstadoLectura& estado, TDM& dm, const QImage& pagina,
                             const SharedSettings& ajustes,
                             const std::function<void(const QString&)>& lineaEstado);

}  // namespace tav::reader
