#include "HojasFotos.h"

#include <algorithm>
#include <cmath>

#include "report/Layout.h"

namespace tav::reader {

using report::Band;
using report::BandEvent;
using report::BandKind;
using report::Element;

namespace {

constexpr double kAnchoCelda = 2, kAltoCelda = 7;
// A box is 14 cells wide; the first one starts 5 mm from the left margin.
constexpr double kCeldasCaja = 14, kInicioCajas = 5;

Element& texto(Band& band, const QString& t, double left, double top, double width, double height,
               double puntos) {
  Element& e = CreateSheetLabel(band, t, left, top, width, height);
  e.font.family = QStringLiteral("Arial");
  e.font.size = puntos;
  return e;
}

double izquierdaCaja(const MedidasMarco& m, int i) { return kInicioCajas + kCeldasCaja * m.W * i; }

// The header line of each sheet: the selection, with the group of the sheet's pupils.
void PhotoSheetStartPage(BandEvent& ev, const DatosHojasFotos& d) {
  const size_t h = size_t(ev.source->value(QStringLiteral("HOJA")).toInt());
  const SheetSelection& s = d.Seleccion;
  const QString grupo = d.Alumnos[size_t(d.Plan.Hojas[h].PrimerAlumno)].Grupo;
  texto(ev.band,
        QStringLiteral("TURNO: %1  NIVEL: %2  CURSO: %3  GRUPO: %4")
            .arg(s.Turno, s.Nivel, s.Curso, grupo),
        5, 0, 100, d.Medidas.H, 10);
}

// One row of six boxes: the frames are the band's; each box of a pupil of the sheet gets the
// name inside and the number and name below. The boxes after the sheet's last pupil stay empty.
void PhotoRowBeforePrint(BandEvent& ev, const DatosHojasFotos& d) {
  const MedidasMarco& m = d.Medidas;
  const double p = m.paso();
  const PhotoSheetEntry& e = d.Plan.Hojas[size_t(ev.source->value(QStringLiteral("HOJA")).toInt())];
  const int fila = ev.source->value(QStringLiteral("FILA")).toInt();
  for (int i = 0; i < kFotosPorFila && fila + i <= e.UltimoAlumno; ++i) {
    const int a = fila + i;
    const PupilEntry& alumno = d.Alumnos[size_t(a)];
    const double l = izquierdaCaja(m, i), ancho = kCeldasCaja * m.W - 2;
    texto(ev.band, alumno.Nombre, l + m.W, p + 1, ancho, 3 * p, 6).wordWrap = true;
    texto(ev.band, NumeroYNombre(a - e.PrimeroGrupo + 1, alumno.Nombre), l + 1, 4.5 * p + 2, ancho,
          m.H / 2, 5);
  }
}

}  // namespace

MedidasMarco MedidasHojaFotos() { return MedidasMarco::desde(kAnchoCelda, kAltoCelda); }

int FilasPorHoja(const report::PageSetup& pagina, const MedidasMarco& m) {
  const double p = m.paso();
  const double cuerpo = pagina.height() - pagina.margins.top - pagina.margins.bottom;
  // The header line takes one P: rows that would not fit under it would spill onto a page of
  // their own, which no reading would match with its sheet.
  return std::clamp(int(std::floor((cuerpo - p) / (5 * p))), 0, kFilasFotosLeidas);
}

PlanFotos PlanPhotoSheets(const report::PageSetup& pagina, const MedidasMarco& m,
                          const std::vector<PupilEntry>& alumnos) {
  PlanFotos plan;
  plan.Q = FilasPorHoja(pagina, m);
  if (plan.Q == 0) return plan;
  const int porHoja = kFotosPorFila * plan.Q;
  size_t inicio = 0;
  while (inicio < alumnos.size()) {
    size_t fin = inicio;
    while (fin + 1 < alumnos.size() && alumnos[fin + 1].Grupo == alumnos[inicio].Grupo) ++fin;
    for (int primero = int(inicio); primero <= int(fin); primero += porHoja) {
      if (plan.Hojas.size() == size_t(kMaxHojasFotos)) {
        // Cutting the run would leave pupils without their box and nobody would notice.
        plan.Demasiadas = true;
        plan.Hojas.clear();
        return plan;
      }
      plan.Hojas.push_back({primero, std::min(int(fin), primero + porHoja - 1), int(inicio)});
    }
    inicio = fin + 1;
  }
  return plan;
}

std::shared_ptr<DatosHojasFotos> PrepararHojasFotos(const TDM& dm,
                                                    const report::PageSetup& pagina) {
  auto d = std::make_shared<DatosHojasFotos>();
  d->Seleccion = dm.Seleccion;
  d->Medidas = MedidasHojaFotos();
  d->Pagina = pagina;
  d->Alumnos = dm.Alumnos;
  d->Plan = PlanPhotoSheets(pagina, d->Medidas, d->Alumnos);
  return d;
}

QString NumeroYNombre(int numero, const QString& nombre) {
  return QStringLiteral("%1 - %2").arg(numero).arg(nombre);
}

std::unique_ptr<report::MemoryDataSource> FilasHojasFotos(const DatosHojasFotos& d) {
  auto filas = std::make_unique<report::MemoryDataSource>(
      QStringList{QStringLiteral("HOJA"), QStringLiteral("FILA")});
  for (size_t h = 0; h < d.Plan.Hojas.size(); ++h)
    for (int a = d.Plan.Hojas[h].PrimerAlumno; a <= d.Plan.Hojas[h].UltimoAlumno;
         a += kFotosPorFila)
      filas->addRow({int(h), a});
  return filas;
}

report::Report BuildPhotoReport(std::shared_ptr<const DatosHojasFotos> d) {
  const MedidasMarco& m = d->Medidas;
  const double p = m.paso();
  report::Report r;
  r.name = QStringLiteral("Hojas de fotos para scanner");
  r.page = d->Pagina;
  // Portrait whatever the printer says: the reader's box positions assume it.
  r.page.orientation = report::Orientation::Portrait;
  r.font.family = QStringLiteral("Arial");
  r.font.size = 6;
  r.source = QStringLiteral("Filas");
  r.printIfEmpty = false;

  Band cabecera(BandKind::GroupHeader, p);
  cabecera.beforePrint = [d](BandEvent& ev) { PhotoSheetStartPage(ev, *d); };
  report::Group hoja;
  hoja.name = QStringLiteral("Hoja");
  hoja.expression = QStringLiteral("HOJA");
  hoja.newPage = true;
  hoja.header = cabecera;
  r.groups.push_back(hoja);

  Band detalle(BandKind::Detail, 5 * p);
  for (int i = 0; i < kFotosPorFila; ++i)
    CreateSheetShape(detalle, ShapeKind::Rectangle, 1, izquierdaCaja(m, i), 1, kCeldasCaja * m.W,
                     4.5 * p);
  detalle.beforePrint = [d](BandEvent& ev) { PhotoRowBeforePrint(ev, *d); };
  r.detail = detalle;
  return r;
}

report::Document PaginasHojasFotos(std::shared_ptr<const DatosHojasFotos> d) {
  const auto filas = FilasHojasFotos(*d);
  return report::layoutReport(BuildPhotoReport(d), {{QStringLiteral("Filas"), filas.get()}});
}

}  // namespace tav::reader
