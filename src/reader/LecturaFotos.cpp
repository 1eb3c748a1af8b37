/*
 * Cuts the photographs out of a scanned photo sheet and stores them in the pupils' rows of
 * TAlumFot. The page itself does not tell whose it is: the user gives the group and the number of
 * the first pupil, and the boxes are matched to the pupils by order, row by row. Each box is
 * located from the margins, cut, tested for a photograph and only then written. The reading
 * replaces the selection and the pupil list of the data module.
 */
#include "LecturaFotos.h"

#include <QBuffer>
#include <QPainter>
#include <QScopeGuard>
#include <array>

#include "HojasFotos.h"
#include "LecturaPaginas.h"
#include "TDM.h"
#include "data/Rows.h"
#include "dbf/DbfRecordCodec.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kAtencion = QStringLiteral("Atención");

int par(int pixeles) { return pixeles % 2 ? pixeles + 1 : pixeles; }

// A pixel stands out from the paper when one of its channels is this far from that channel's
// median in the box; a box holds a photograph when at least this share of its pixels stand out.
constexpr int kDistanciaAlFondo = 40;
constexpr double kPorcionConFoto = 0.15;

void avisar(EstadoLectura& estado, const QString& texto) {
  ui::messageBox(estado.ventana(), texto, kAtencion, ui::Icon::Warning, ui::Button::Ok);
}

}  // namespace

// Sizes are cut to whole pixels before par makes the first two even, and the later ones build on
// those results, so the order matters. With a D of 10, for instance, Wp is 20, Hp 70, Gp 15, Pp
// 85, Bw 280 and Bh 382.
GeometriaFotos GeometriaPaginaFotos() {
  GeometriaFotos g;
  g.Wp = par(int(2 * GeometriaFotos::D));
  g.Hp = par(int(7 * GeometriaFotos::D));
  g.Gp = int(1.5 * GeometriaFotos::D);
  g.Pp = g.Hp + g.Gp;
  g.Bw = 14 * g.Wp;
  g.Bh = int(4.5 * g.Pp);
  return g;
}

QRect CajaFoto(int fila, int columna, double margenSuperior, double margenIzquierdo) {
  const GeometriaFotos g = GeometriaPaginaFotos();
  const double d = GeometriaFotos::D;
  // Rows lie 5 Pp apart and a box is 4.5 Pp high, which leaves half a Pp between them; columns lie
  // 14 Wp + 7 apart, 7 pixels more than a box is wide. Margins count in units of D pixels, and the
  // fraction is dropped once, after the whole sum.
  const int arriba = int((margenSuperior + 1) * d + g.Pp + 5 * g.Pp * fila);
  const int izquierda = int((margenIzquierdo + 5) * d + (2 * g.Wp + 1) * 7 * columna);
  return QRect(izquierda, arriba, g.Bw, g.Bh);
}

QRect ZonaRecortada(const QRect& caja) {
  // From (left + 1, top + 1) up to, not including, (left + Bw − 2, top + Bh − 2).
  return QRect(caja.left() + 1, caja.top() + 1, caja.width() - 3, caja.height() - 3);
}

QImage CutPhoto(const QImage& pagina, const QRect& caja) {
  QImage foto(caja.size(), QImage::Format_RGB32);
  // The drawing below leaves the last two columns and rows untouched, and a new QImage has
  // undefined contents. CajaSinFoto leaves out exactly these strips.
  foto.fill(Qt::white);
  QPainter p(&foto);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(0, 0, caja.width() - 2, caja.height() - 2), pagina, ZonaRecortada(caja));
  return foto;
}

bool CajaSinFoto(const QImage& foto) {
  // The white strips CutPhoto leaves are not part of the box.
  const QImage zona =
      foto.copy(0, 0, foto.width() - 2, foto.height() - 2).convertToFormat(QImage::Format_RGB32);
  std::array<std::array<int, 256>, 3> histogramas{};
  for (int y = 0; y < zona.height(); ++y) {
    const auto* fila = reinterpret_cast<const QRgb*>(zona.constScanLine(y));
    for (int x = 0; x < zona.width(); ++x) {
      ++histogramas[0][size_t(qRed(fila[x]))];
      ++histogramas[1][size_t(qGreen(fila[x]))];
      ++histogramas[2][size_t(qBlue(fila[x]))];
    }
  }
  const int total = zona.width() * zona.height();
  std::array<int, 3> mediana{};
  // The median is the first level at which the running count reaches half the pixels. In a box
  // that is mostly paper it is the colour of the paper, so a grey or tinted scan does not count as
  // a photograph by itself.
  for (size_t c = 0; c < 3; ++c)
    for (int acumulado = 0; mediana[c] < 255; ++mediana[c]) {
      acumulado += histogramas[c][size_t(mediana[c])];
      if (2 * acumulado >= total) break;
    }
  int distintos = 0;
  for (int y = 0; y < zona.height(); ++y) {
    const auto* fila = reinterpret_cast<const QRgb*>(zona.constScanLine(y));
    for (int x = 0; x < zona.width(); ++x)
      if (std::abs(qRed(fila[x]) - mediana[0]) > kDistanciaAlFondo ||
          std::abs(qGreen(fila[x]) - mediana[1]) > kDistanciaAlFondo ||
          std::abs(qBlue(fila[x]) - mediana[2]) > kDistanciaAlFondo)
        ++distintos;
  }
  // Of 1000 pixels, 140 that stand out still leave the box empty, while 160 make it a photograph.
  return distintos < kPorcionConFoto * total;
}

QByteArray ValorFoto(const QImage& foto) {
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  foto.save(&buffer, "BMP");
  return dbf::codec::withPictureHead(bmp);
}

// Spaces around the number are accepted; empty text, "12a" or a number too large for an int give
// nothing. Zero and negative numbers pass, and ReadPhotoSheet turns them into the first pupil.
std::optional<int> NumeroPrimerAlumno(const QString& texto) {
  bool numero = false;
  const int n = texto.trimmed().toInt(&numero);
  if (!numero) return std::nullopt;
  return n;
}

QString TextoNumeroPrimerAlumnoIncorrecto() {
  return QStringLiteral(
      "El número del primer alumno de la hoja debe ser un número entero (el "
      "que está impreso debajo de la primera foto de la hoja).");
}

ResultadoFotos ReadPhotoSheet(EstadoLectura& estado, TDM& dm, const QImage& pagina,
                              const SharedSettings& ajustes) {
  ResultadoFotos r;
  const std::optional<GrupoFotos> eleccion = estado.elegirGrupoFotos();
  if (!eleccion) return r;  // closed without OK: the page is left for another reading
  const std::optional<int> numero = NumeroPrimerAlumno(eleccion->PrimerAlumno);
  if (!numero) {
    avisar(estado, TextoNumeroPrimerAlumnoIncorrecto());
    return r;
  }
  SheetSelection& s = dm.Seleccion;
  // Emptied first so that no field of the earlier selection survives. The change stays even when
  // the reading stops further down.
  s = SheetSelection{};
  s.Turno = eleccion->Turno, s.Nivel = eleccion->Nivel, s.Curso = eleccion->Curso;
  s.Grupo = eleccion->Grupo;
  dm.ColumnasNota = {};
  // The shift may be left empty; only these three are required.
  if (s.Nivel.isEmpty() || s.Curso.isEmpty() || s.Grupo.isEmpty()) {
    avisar(estado, QStringLiteral("Es necesario llenar los campos Nivel, Curso y Grupo.\n"));
    return r;
  }
  dm.LoadGroupPupils(false);
  // Printed numbers start at 1 and list positions at 0: number 13 gives position 12.
  const int primero = std::max(*numero - 1, 0);
  const int alumnos = int(dm.Alumnos.size());
  if (primero >= alumnos) {
    avisar(estado, QStringLiteral("El grupo %1 de %2 %3 tiene %4 alumnos: no hay ningún alumno "
                                  "con el número %5. No se ha leído la hoja.")
                       .arg(s.Grupo, s.Curso, s.Nivel)
                       .arg(alumnos)
                       .arg(*numero));
    return r;
  }

  {
    // The block ends before the list of empty boxes is shown, so the wait cursor is gone and the
    // table closed while the message waits for the user.
    ui::HourglassCursor espera;
    data::TableDataset& fotos = *dm.TAlumFot;
    fotos.open();
    const auto cerrar = qScopeGuard([&] { fotos.close(); });
    for (int i = 0; i < kFilasFotosLeidas; ++i)
      for (int j = 0; j < kFotosPorFila; ++j) {
        const int a = primero + kFotosPorFila * i + j;
        // Leaves only the inner loop; the remaining rows start further on still and stop at their
        // first box.
        if (a >= alumnos) break;
        const QString exped = dm.Alumnos[size_t(a)].Expediente;
        // A pupil without a record number has no key to store under, but his box still counts, so
        // those after him keep their places.
        if (exped.isEmpty()) continue;
        const QRect caja = CajaFoto(i, j, ajustes.MargenSuperior, ajustes.MargenIzquierdo);
        const QImage foto = CutPhoto(pagina, caja);
        r.Zonas << ZonaRecortada(caja);
        // Tested before the table is touched, so an empty box cannot replace a stored photo with
        // blank paper.
        if (CajaSinFoto(foto)) {
          r.SinFoto.push_back(a);
          continue;
        }
        // One row per record number: it is added when missing, otherwise the row found is changed.
        if (data::walk(fotos, QStringLiteral("EXPED"), exped).empty()) {
          fotos.append();
          fotos.field(QStringLiteral("EXPED"))->setValue(exped);
        } else {
          fotos.edit();
        }
        fotos.field(QStringLiteral("FOTO"))->setValue(ValorFoto(foto));
        fotos.post();
        // Listed only once the post has returned, and each photo is posted on its own, so a
        // failure later on does not undo the earlier ones.
        r.Grabados.push_back(a);
      }
  }
  // Set even when all the boxes were empty; it stays false on the early returns above, where
  // nothing was stored.
  r.Leida = true;
  if (!r.SinFoto.empty()) {
    QString t = QStringLiteral(
        "En estas casillas de la hoja no hay ninguna foto; la foto que "
        "tuvieran estos alumnos no se ha cambiado:\n");
    for (int a : r.SinFoto) t += NumeroYNombre(a + 1, dm.Alumnos[size_t(a)].Nombre) + '\n';
    avisar(estado, t);
  }
  return r;
}

ResultadoFotos ReadPhotoPage(EstadoLectura& estado, TDM& dm, const QImage& pagina,
                             const SharedSettings& ajustes,
                             const std::function<void(const QString&)>& lineaEstado) {
  const auto decir = [&](const QString& t) {
    // The status line is optional, and calling an empty std::function would throw.
    if (lineaEstado) lineaEstado(t);
  };
  decir(QStringLiteral("Salvando fotos"));
  const ResultadoFotos r = ReadPhotoSheet(estado, dm, pagina, ajustes);
  if (r.Leida) decir(QString());
  return r;
}

}  // namespace tav::reader
