/*
 * Turns the pupils of a selection and the grade keys of its level into mark sheets ready to print.
 * PrepararHojasNotas takes a snapshot of the data module, planning included; the report and its
 * rows are then built from that snapshot alone. PlanGradesSheets cuts the pupils into sheets, and
 * the index of a sheet in Plan.Hojas is also its index in Columnas and the HOJA value of its rows,
 * so these three must keep the same order. Cell widths are worked out for the plan and used again
 * for the captions and the printed keys, so a change to one must reach the others.
 */
#include "HojasNotas.h"

#include <algorithm>
#include <cmath>

#include "CabeceraNotas.h"
#include "data/Rows.h"
#include "dbf/Errors.h"

namespace tav::reader {

using report::Band;
using report::BandEvent;
using report::BandKind;
using report::Element;

namespace {

// Row 0 is the line of squares; rows 1 to 5 follow, three of digits and two for captions. The plan
// subtracts this height and the header band takes it, so both use this constant.
constexpr int kLineasCabecera = 6;
constexpr double kAltoPie = 20;
const QString kPromociones = QStringLiteral("123DGLNS");

// Pads to three digits, 7 giving "007". A value above 999 would come out wider and push the later
// fields of the line along.
QString tres(int v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }

// The narrowest line carries the 24 glyphs of a header line between its side squares: 16 cells
// before the first subject cell, 34 after it (⌊50 / 2⌋ − 1 = 24 glyph positions).
constexpr int kBaseLinea = 34;

// A key printed in the cells of one observation or comment number: three groups "0" to "5",
// each followed by one cell left out.
void gruposNumero(std::vector<QString>& celdas, size_t desde) {
  // Groups start at desde, desde + 7 and desde + 14, so cells 6, 13 and 20 of the run stay empty
  // and the whole takes the 21 cells of kObservacion.
  for (int g = 0; g < 3; ++g)
    for (int i = 0; i < 6; ++i) celdas[desde + size_t(7 * g + i)] = QString::number(i);
}

}  // namespace

int ClavesNotas::suma() const {
  // Position-weighted, so that two keys swapped or moved to another column change it.
  quint32 s = 0;
  // The weight runs on through the three columns and is not reset, and the 7 added after each
  // column marks where it ends. With the single key "A" (65) in the first column the sum is 65 +
  // 14 + 21 + 28 = 128, returned as 129; in the second column it is 7 + 130 + 21 + 28 = 186,
  // returned as 187.
  int peso = 1;
  for (const QString& n : Nota) {
    for (QChar c : n) s += quint32(peso++) * c.unicode();
    s += quint32(peso++) * 7;
  }
  return int(s % 999) + 1;
}

bool LoadGradeKeys(TDM& dm, const QString& nivel, ClavesNotas& claves) {
  data::TableDataset& t = *dm.TConfNotas;
  t.open();
  bool hay = false;
  for (data::TableDataset& fila : data::walk(t, QStringLiteral("NIVEL"), nivel)) {
    for (int n = 0; n < 3; ++n)
      claves.Nota[size_t(n)] =
          data::text(fila, QStringLiteral("NOTA%1").arg(n + 1)).left(ClavesNotas::kMaxClaves);
    hay = true;
    // Only the first row of the level counts; a second one would overwrite its keys.
    break;
  }
  t.close();
  return hay;
}

int CeldasPorAsignatura(bool n1, bool n2, bool n3, bool observacion, const ClavesNotas& claves,
                        int extra) {
  int k = 1 + extra;
  if (n1) k += claves.ancho(0);
  if (n2) k += claves.ancho(1);
  if (n3) k += claves.ancho(2);
  if (observacion) k += ClavesNotas::kObservacion;
  if (k % 2) ++k;
  return std::max(k, 6);
}

PlanNotas PlanGradesSheets(const OpcionesHojaNotas& op, const ClavesNotas& claves,
                           const report::PageSetup& pagina, const MedidasMarco& m,
                           const std::vector<PupilEntry>& alumnos,
                           const std::function<int(int)>& asignaturasGrupo) {
  PlanNotas p;
  const double paso = m.paso();
  const report::Margins& mg = pagina.margins;
  // Whole pupil lines that fit between the header and the footer. The detail band must stay one
  // step high for this count to hold.
  p.R = std::clamp(
      int(std::floor((pagina.height() - mg.top - mg.bottom - kLineasCabecera * paso - kAltoPie) /
                     paso)),
      0, kMaxLineasHoja);
  p.K = CeldasPorAsignatura(op.N1, op.N2, op.N3, op.Observacion, claves);
  p.Cmax =
      std::clamp(int(std::floor((pagina.width() - mg.left - mg.right - kInicioRejilla - 18 * m.W) /
                                (m.W * p.K))),
                 0, kMaxColumnasHoja);
  // Without room for one subject column or one pupil line nothing is planned, even when only
  // general sheets were chosen. This also keeps R from being 0 in the divisions below.
  if (p.Cmax <= 0 || p.R <= 0) {
    p.Cabe = false;
    return p;
  }
  p.C = ColumnasPorHoja(op.Pedidas, p.Cmax, p.K, op.ObsGenerales, op.ComGenerales);
  // General observations need 42 cells for two numbers plus 9 for the promotion, general comments
  // just the 42. N is common to the whole plan, so subject sheets and general sheets share one
  // frame width: K = 8 and C = 5 give 16 + 40 = 56, or 16 + 51 = 67 with general observations.
  const int base = op.ObsGenerales ? 51 : op.ComGenerales ? 42 : kBaseLinea;
  p.N = 16 + std::max(p.K * p.C, std::max(base, kBaseLinea));

  // Runs of one group, cut into blocks of at most R pupils.
  size_t inicio = 0;
  // Only neighbours in the list are joined, so the pupils of a class must come together in
  // alumnos; a class split in the list would become two runs, each with its own numbering.
  while (inicio < alumnos.size()) {
    size_t fin = inicio;
    // A sheet names one class: a change of shift starts a new run even under the same group.
    while (fin + 1 < alumnos.size() && alumnos[fin + 1].Grupo == alumnos[inicio].Grupo &&
           alumnos[fin + 1].Turno == alumnos[inicio].Turno)
      ++fin;
    const int z = int(fin - inicio + 1);
    // Rounds up: 65 pupils with R = 30 make three blocks, positions 0 to 29, 30 to 59 and 60 to 64
    // of the run.
    const int bloques = (z + p.R - 1) / p.R;
    std::vector<SheetPlanEntry> grupo;
    for (int b = 0; b < bloques; ++b) {
      const int primero = int(inicio) + b * p.R;
      const int ultimo = std::min(int(fin), primero + p.R - 1);
      const int s = asignaturasGrupo(primero);
      // Rounds up as well: ten subjects with C = 4 make three sheets, for positions 0 to 3, 4 to 7
      // and 8 to 11. The end is exclusive and may pass the last subject; PrepararHojasNotas fills
      // those columns with −1.
      const int hojas = p.C > 0 ? (s + p.C - 1) / p.C : 0;
      const auto anadir = [&](int desde, int hasta) {
        grupo.push_back({primero, ultimo, desde, hasta, int(inicio), 0, 0});
      };
      if (op.porAsignatura())
        for (int j = 0; j < hojas; ++j) anadir(p.C * j, p.C * j + p.C);
      if (op.ObsGenerales) anadir(kHojaObsGenerales, kHojaObsGenerales);
      if (op.ComGenerales) anadir(kHojaComGenerales, kHojaComGenerales);
    }
    // Numbers start again at 1 for each run, and Total counts the sheets of that run, not of the
    // whole plan.
    for (size_t i = 0; i < grupo.size(); ++i) {
      grupo[i].Hoja = int(i) + 1;
      grupo[i].Total = int(grupo.size());
    }
    if (p.Hojas.size() + grupo.size() > size_t(kMaxHojasNotas)) {
      // Cutting would leave pupils without their sheet and no one would notice.
      p.Demasiadas = true;
      p.Hojas.clear();
      return p;
    }
    p.Hojas.insert(p.Hojas.end(), grupo.begin(), grupo.end());
    inicio = fin + 1;
  }
  return p;
}

CabeceraNotas CabeceraDeHoja(const DatosHojasNotas& d, const SheetPlanEntry& e) {
  CabeceraNotas c;
  c.nivel = d.Seleccion.Nivel;
  c.curso = d.Seleccion.Curso;
  c.hoja = e.Hoja;
  c.total = e.Total;
  const OpcionesHojaNotas& o = d.Opciones;
  if (e.AsigDesde == kHojaObsGenerales) {
    c.observacionesGenerales = true;
  } else if (e.AsigDesde == kHojaComGenerales) {
    c.comentariosGenerales = true;
  } else {
    c.nota1 = o.N1, c.nota2 = o.N2, c.nota3 = o.N3, c.observacion = o.Observacion;
    // The columns this sheet carries: the reader reads no more than are printed.
    c.columnas = d.Plan.C;
    // The sum vouches for the printed grade keys, so a sheet with observations alone leaves it at
    // its default.
    if (o.N1 || o.N2 || o.N3) c.suma = d.Claves.suma();
  }
  // The class of the sheet's pupils, whole, and its check: the reader writes a line only into a
  // pupil of this very class.
  const PupilEntry& primero = d.Alumnos[size_t(e.PrimerAlumno)];
  // The check is computed from the shortened shift and group, the same values the header carries,
  // not from the full texts of the pupil.
  c.turno = primero.Turno.left(1);
  c.grupo = primero.Grupo.left(2);
  c.clase = ControlClase(c.turno, c.nivel, c.curso, c.grupo);
  return c;
}

QString DigitosCabecera3(const DatosHojasNotas& d, size_t hoja) {
  const int k = d.Plan.K;
  QString t = CabeceraDeHoja(d, d.Plan.Hojas[hoja]).digitosInicioLinea3();
  // Each column fills K / 2 glyphs: the course position plus one in three digits, then zeros. With
  // K = 8, position 4 prints "0050" and an empty column "0000", so 0 means no subject.
  if (!d.Plan.Hojas[hoja].general())
    for (int pos : d.Columnas[hoja])
      t += tres(pos >= 0 ? pos + 1 : 0) + QString(k / 2 - 3, QLatin1Char('0'));
  const int glifos = (d.Plan.N - 4) / 2;
  return t.leftJustified(glifos, QLatin1Char('0'), true);
}

// K must come from CeldasPorAsignatura with the same options and keys, or the writes would run
// past the vector. With N1 holding "AB" and the observation chosen, K is 26: cells 0 and 1 carry
// the keys, cell 2 is empty and the number groups start at cell 3.
std::vector<QString> CeldasColumna(const OpcionesHojaNotas& op, const ClavesNotas& claves, int K) {
  std::vector<QString> celdas(static_cast<size_t>(K));
  size_t i = 0;
  const bool elegida[3] = {op.N1, op.N2, op.N3};
  for (int n = 0; n < 3; ++n) {
    if (!elegida[n]) continue;
    for (QChar c : claves.Nota[size_t(n)]) celdas[i++] = QString(c);
    ++i;  // the cell after the keys stays empty
  }
  if (op.Observacion) gruposNumero(celdas, i);
  return celdas;
}

std::shared_ptr<DatosHojasNotas> PrepararHojasNotas(TDM& dm, const OpcionesHojaNotas& op,
                                                    const report::PageSetup& pagina,
                                                    const MedidasMarco& m) {
  auto d = std::make_shared<DatosHojasNotas>();
  if (!LoadGradeKeys(dm, dm.Seleccion.Nivel, d->Claves)) return nullptr;
  d->Opciones = op;
  d->Seleccion = dm.Seleccion;
  d->Medidas = m;
  d->Pagina = pagina;
  d->Alumnos = dm.Alumnos;
  d->CodigosCurso = dm.AsignaturasCurso;
  // The callback overwrites dm.AsignaturasGrupo each time it is called, so nothing after the
  // planning may rely on what that list held before.
  d->Plan = PlanGradesSheets(op, d->Claves, pagina, m, d->Alumnos, [&](int alumno) {
    dm.CollectGroupSubjects(alumno);
    return int(dm.AsignaturasGrupo.size());
  });
  for (const SheetPlanEntry& e : d->Plan.Hojas) {
    std::vector<int> columnas;
    if (!e.general()) {
      // Collected again for the first pupil of the run, since the list still holds the group
      // handled last.
      dm.CollectGroupSubjects(e.PrimeroGrupo);
      for (int j = e.AsigDesde; j < e.AsigHasta; ++j)
        columnas.push_back(size_t(j) < dm.AsignaturasGrupo.size() ? dm.AsignaturasGrupo[size_t(j)]
                                                                  : -1);
    }
    // General sheets add an empty list too; without it the indexes of Columnas would slip against
    // those of Plan.Hojas.
    d->Columnas.push_back(std::move(columnas));
  }
  // Starts from the codes, so a subject without a row, or with an empty name, keeps its code as
  // caption.
  d->NombresCurso = d->CodigosCurso;
  try {
    dm.TAsigNom->open();
    for (size_t i = 0; i < d->CodigosCurso.size(); ++i)
      for (data::TableDataset& fila :
           data::walk(*dm.TAsigNom, QStringLiteral("COD"), d->CodigosCurso[i])) {
        const QString nombre = data::text(fila, QStringLiteral("ASIGNATURA"));
        if (!nombre.isEmpty()) d->NombresCurso[i] = nombre;
        break;
      }
    dm.TAsigNom->close();
  } catch (const dbf::DbfError&) {
    dm.TAsigNom->close();  // without names the captions show the codes
  }
  return d;
}

// A pupil has a row on each sheet that covers him, so the same ALUMNO comes back under several
// HOJA values. HOJA counts from 0 through the whole plan, unlike the printed number, and the rows
// of a sheet stay together because the report breaks on it.
std::unique_ptr<report::MemoryDataSource> FilasHojasNotas(const DatosHojasNotas& d) {
  auto filas = std::make_unique<report::MemoryDataSource>(
      QStringList{QStringLiteral("HOJA"), QStringLiteral("ALUMNO")});
  for (size_t h = 0; h < d.Plan.Hojas.size(); ++h)
    for (int a = d.Plan.Hojas[h].PrimerAlumno; a <= d.Plan.Hojas[h].UltimoAlumno; ++a)
      filas->addRow({int(h), a});
  return filas;
}

report::Report BuildGradesReport(std::shared_ptr<const DatosHojasNotas> d) {
  const MedidasMarco& m = d->Medidas;
  // Rounds an odd N down to an even number of cells: 67 gives a frame of 66.
  const int mitad = d->Plan.N / 2;
  const MarcoHoja marco(m, 2 * mitad);
  const double paso = m.paso();
  report::Report r;
  r.name = QStringLiteral("Hojas de notas para scanner");
  r.page = d->Pagina;
  r.font.family = QStringLiteral("Arial");
  r.font.size = 6;
  r.source = QStringLiteral("Filas");
  r.printIfEmpty = false;

  // The sheet's header opens each sheet: a group of one sheet's lines, on a page of its own.
  Band cabecera(BandKind::GroupHeader, kLineasCabecera * paso);
  marco.filaDeCuadros(cabecera, 0);
  std::vector<std::vector<DigitGlyph>> lineas;
  for (int fila = 1; fila < kLineasCabecera; ++fila) {
    marco.cuadrosLaterales(cabecera, m.filaCabecera(fila));
    if (fila <= 3) lineas.push_back(marco.digitos(cabecera, m.filaCabecera(fila), mitad - 1));
  }
  for (int fila = 4; fila <= 5; ++fila)
    for (int k = 1; k <= 6; ++k)
      CreateSheetShape(cabecera, ShapeKind::Rectangle, 1, m.columna(2 * k), m.filaCabecera(fila),
                       m.W, m.H);
  // The handler runs during layout, after this function has returned, so it holds its own copies
  // of the frame and glyphs and a share of the data; capturing the outer m by reference would
  // leave it dangling.
  cabecera.beforePrint = [d, marco, lineas, paso](BandEvent& ev) {
    const MedidasMarco& m = marco.medidas();
    const size_t h = size_t(ev.source->value(QStringLiteral("HOJA")).toInt());
    const SheetPlanEntry& e = d->Plan.Hojas[h];
    const SheetSelection& s = d->Seleccion;
    Band& b = ev.band;
    CreateSheetText(b, QStringLiteral("NOTAS PARA SCANNER  %1/%2").arg(e.Hoja).arg(e.Total), 1, m.H,
                    45, m.H);
    CreateSheetText(b,
                    QStringLiteral("TUR: %1  NIV: %2  CUR: %3  GRU: %4")
                        .arg(d->Alumnos[size_t(e.PrimerAlumno)].Turno, s.Nivel, s.Curso,
                             d->Alumnos[size_t(e.PrimerAlumno)].Grupo),
                    1, 2 * paso, 45, m.H);
    CreateSheetText(b, QStringLiteral("EVALUACION: %1").arg(s.EvaluacionActual), 1, 3 * paso, 45,
                    m.H);
    const CabeceraNotas identidad = CabeceraDeHoja(*d, e);
    marco.escribir(b, lineas[0], m.filaCabecera(1), identidad.digitosLinea1());
    marco.escribir(b, lineas[1], m.filaCabecera(2), identidad.digitosLinea2());
    marco.escribir(b, lineas[2], m.filaCabecera(3), DigitosCabecera3(*d, h));
    const double arriba = 5 * paso + m.H / 3;
    // Grid cell i stands in frame column 14 + i. The detail band uses the same offset, which keeps
    // captions above their cells.
    const auto c = [&](int i) { return m.columna(14 + i); };
    if (e.general()) {
      const bool obs = e.AsigDesde == kHojaObsGenerales;
      const QString que = obs ? QStringLiteral("Observaciones generales %1")
                              : QStringLiteral("Comentarios generales %1");
      CreateSheetText(b, que.arg(1), c(0), arriba, 42 * m.W, m.H);
      CreateSheetText(b, que.arg(2), c(21), arriba, 42 * m.W, m.H);
      if (obs) CreateSheetText(b, QStringLiteral("Promoción"), c(42), arriba, 9 * m.W, m.H);
      return;
    }
    const OpcionesHojaNotas& o = d->Opciones;
    const int k = d->Plan.K;
    const std::vector<int>& columnas = d->Columnas[h];
    for (size_t j = 0; j < columnas.size(); ++j) {
      if (columnas[j] < 0) continue;
      const double x = c(k * int(j));
      Element& nombre =
          CreateSheetText(b, d->NombresCurso[size_t(columnas[j])], x, 4 * paso, k * m.W, paso);
      nombre.wordWrap = true;
      // Advances by the same widths and in the same order as CeldasColumna, each including the
      // empty cell after the keys.
      double dx = 0;
      const bool elegida[3] = {o.N1, o.N2, o.N3};
      for (int n = 0; n < 3; ++n) {
        if (!elegida[n]) continue;
        const int ancho = d->Claves.ancho(n);
        CreateSheetText(b, QStringLiteral("N%1").arg(n + 1), x + dx, arriba, ancho * m.W, m.H);
        dx += ancho * m.W;
      }
      if (o.Observacion)
        CreateSheetText(b, QStringLiteral("Observación"), x + dx, arriba, 21 * m.W, m.H);
    }
  };
  report::Group grupo;
  grupo.name = QStringLiteral("Hoja");
  grupo.expression = QStringLiteral("HOJA");
  grupo.newPage = true;
  grupo.header = cabecera;
  r.groups.push_back(grupo);

  Band detalle(BandKind::Detail, paso);
  marco.cuadrosLaterales(detalle, 0);
  const std::vector<DigitGlyph> expediente = marco.digitos(detalle, 0, 6);
  const std::vector<QString> celdasAsignatura = CeldasColumna(d->Opciones, d->Claves, d->Plan.K);
  detalle.beforePrint = [d, marco, expediente, celdasAsignatura](BandEvent& ev) {
    const MedidasMarco& m = marco.medidas();
    const size_t h = size_t(ev.source->value(QStringLiteral("HOJA")).toInt());
    const int a = ev.source->value(QStringLiteral("ALUMNO")).toInt();
    const SheetPlanEntry& e = d->Plan.Hojas[h];
    const PupilEntry& p = d->Alumnos[size_t(a)];
    Band& b = ev.band;
    // The number is the pupil's place in the whole selection, not the line on this sheet.
    CreateSheetText(b, QString::number(a + 1), 1, 0, 4, m.H);
    CreateSheetText(b, p.Nombre, 5, 0, 43, m.H);
    // Six digits for six glyphs, 1234 giving "001234"; a record number that is not numeric becomes
    // 0 and prints as "000000".
    marco.escribir(b, expediente, 0,
                   QStringLiteral("%1").arg(p.Expediente.toInt(), 6, 10, QLatin1Char('0')));
    if (e.general()) {
      // Two numbers of 21 cells, then 9 for the promotion, of which eight are filled here. On a
      // comments sheet those 9 stay empty and get no box.
      std::vector<QString> celdas(51);
      gruposNumero(celdas, 0);
      gruposNumero(celdas, 21);
      if (e.AsigDesde == kHojaObsGenerales)
        for (int i = 0; i < 8; ++i) celdas[size_t(42 + i)] = kPromociones.mid(i, 1);
      for (size_t i = 0; i < celdas.size(); ++i)
        if (!celdas[i].isEmpty()) marco.casilla(b, 14 + int(i), 0, celdas[i]);
      return;
    }
    const int k = d->Plan.K;
    const std::vector<int>& columnas = d->Columnas[h];
    // Both lists hold positions in the course subject list, so they compare directly. A skipped
    // column still keeps its place, since the offset comes from j.
    for (size_t j = 0; j < columnas.size(); ++j) {
      const int pos = columnas[j];
      if (pos < 0 ||
          std::find(p.Asignaturas.begin(), p.Asignaturas.end(), pos) == p.Asignaturas.end())
        continue;  // a subject the pupil does not take: the column stays empty
      for (size_t i = 0; i < celdasAsignatura.size(); ++i)
        if (!celdasAsignatura[i].isEmpty())
          marco.casilla(b, 14 + k * int(j) + int(i), 0, celdasAsignatura[i]);
    }
  };
  r.detail = detalle;

  // As high as the space the plan set aside; a taller footer would take room from the last pupil
  // lines.
  Band pie(BandKind::PageFooter, kAltoPie);
  CreateSheetText(pie, QStringLiteral("Observaciones"), 1, 10, 45, 5);
  r.pageFooter = pie;
  return r;
}

report::Document PaginasHojasNotas(std::shared_ptr<const DatosHojasNotas> d) {
  // The layout gets a bare pointer to the rows, so they are held here until it returns. The name
  // "Filas" must match the source of the report.
  const auto filas = FilasHojasNotas(*d);
  return report::layoutReport(BuildGradesReport(d), {{QStringLiteral("Filas"), filas.get()}});
}

}  // namespace tav::reader
