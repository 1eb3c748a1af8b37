/*
 * Draws up to three filled-in grade sheets and saves them as one-bit BMP pages. It loads one group
 * through the reader's data module, lays out the sheets with the reader's own planner, renders
 * them and then blackens one cell for each grade. The frame and the marks share the same margins
 * and measures, which is what puts the marks inside the cells. When the data yield no group or no
 * sheet, it returns 0 and writes no page.
 */
#include "DemoLumio.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "DemoInstalacion.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "data/Databases.h"
#include "reader/AjustesLumio.h"
#include "reader/HojasNotas.h"
#include "reader/NotScan.h"
#include "reader/TDM.h"
#include "report/Renderer.h"

namespace tav::demo {

using namespace tav::reader;

namespace {

// Serves both the rendering and the painter's scale, which must agree or the marks drift off the
// cells. One millimetre is 200 / 25.4, about 7.9 pixels, so margins of 10 take about 79, more than
// the 50 the reader leaves out.
constexpr int kPuntosPorPulgada = 200;

}  // namespace

int EscribirLumioDemo(const core::InstallRoot& raiz, const QString& terminal,
                      const QString& datos) {
  PrepararNotScan(datos);
  // The companion's settings: margins wide enough that the sheet's frame lies inside what the
  // reader searches of a page (50 pixels from each edge).
  const QString ini = QDir(terminal).filePath(kLumioIni);
  SharedSettings ajustes;
  ajustes.MargenSuperior = ajustes.MargenInferior = ajustes.MargenIzquierdo =
      ajustes.MargenDerecho = 10;
  if (!QFileInfo::exists(ini)) GuardarAjustesLumio(ini, ajustes, kRutaDatos);

  data::Databases bases;
  bases.setPath(data::kTavDatos, datos);
  TDM dm(&bases);
  // The first group of 1st of ESO, with the first grade column.
  dm.Seleccion.Nivel = QStringLiteral("ESO");
  dm.Seleccion.Curso = QStringLiteral("1");
  dm.Seleccion.EvaluacionActual = QStringLiteral("1");
  // The first load runs with no group chosen and only tells the group of the first pupil; the
  // second runs once that group is set.
  if (!dm.LoadCourseSubjects() || !dm.LoadGroupPupils(true) || dm.Alumnos.empty()) return 0;
  dm.Seleccion.Grupo = dm.Alumnos.front().Grupo;
  if (!dm.LoadGroupPupils(true)) return 0;
  OpcionesHojaNotas op;
  op.N1 = true;
  op.Pedidas = 4;
  report::PageSetup pagina;
  pagina.margins = report::Margins{ajustes.MargenIzquierdo, ajustes.MargenSuperior,
                                   ajustes.MargenDerecho, ajustes.MargenInferior};
  const auto d = PrepararHojasNotas(dm, op, pagina,
                                    MedidasMarco::desde(ajustes.AnchoMarco, ajustes.AltoMarco));
  if (!d || d->Plan.Hojas.empty()) return 0;
  const report::Document doc = PaginasHojasNotas(d);

  const QString carpetaPaginas =
      raiz.hostPath(QStringLiteral("C:\\TTEMP"), core::InstallRoot::Parents::Create);
  QDir().mkpath(carpetaPaginas);
  const MedidasMarco& m = d->Medidas;
  const QString& claves = d->Claves.Nota[0];
  int escritas = 0;
  for (int h = 0; h < doc.pageCount() && h < 3; ++h) {
    QImage img = report::renderPageImage(doc, h, kPuntosPorPulgada);
    const SheetPlanEntry& e = d->Plan.Hojas[size_t(h)];
    {
      // The inner block ends the painter before the image is converted. After the scaling,
      // coordinates are in millimetres.
      QPainter p(&img);
      p.scale(kPuntosPorPulgada / 25.4, kPuntosPorPulgada / 25.4);
      for (int j = 0; j <= e.UltimoAlumno - e.PrimerAlumno; ++j) {
        const PupilEntry& alumno = d->Alumnos[size_t(e.PrimerAlumno + j)];
        for (size_t col = 0; col < d->Columnas[size_t(h)].size(); ++col) {
          const int pos = d->Columnas[size_t(h)][col];
          // The cells stay blank for an unused column or a subject the pupil does not take; an
          // empty key list must also stop here, as the remainder below would divide by zero.
          if (pos < 0 || claves.isEmpty() ||
              std::find(alumno.Asignaturas.begin(), alumno.Asignaturas.end(), pos) ==
                  alumno.Asignaturas.end())
            continue;
          // A teacher's grade: the same for a pupil and subject on every run of the demo.
          const int v = (alumno.Expediente.toInt() * 7 + pos * 3) % int(claves.size());
          // Each subject takes K columns from column 14 on, and v picks one of them: with K = 10,
          // the second subject and v = 3, it is 14 + 10 + 3 = 27. The mark fills the lower half of
          // the cell, 0.2 mm in from its edges.
          const QRectF celda(pagina.margins.left + m.columna(14 + d->Plan.K * int(col) + v),
                             pagina.margins.top + (6 + j) * m.paso() + m.H / 2, m.W, m.H / 2);
          p.fillRect(celda.adjusted(0.2, 0.2, -0.2, -0.2), Qt::black);
        }
      }
    }
    const QImage mono = img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const QString fichero = QDir(carpetaPaginas).filePath(QStringLiteral("hoja%1.bmp").arg(h + 1));
    if (!mono.save(fichero, "BMP"))
      throw core::IoError(QStringLiteral("No se puede escribir %1").arg(fichero));
    ++escritas;
  }
  return escritas;
}

}  // namespace tav::demo
