/*
 * Opens the TavDatos tables a report card needs, keeps the small code tables in memory and builds
 * the rows of one pupil at a time. The subject list belongs to a group and is kept until a pupil
 * of another group comes; both the grid rows and the chart rows start from it, drop what the pupil
 * does not take, and then lay his grades over what is left. Grades are turned into numbers through
 * the in-memory scale, never by going back to NOTAS. The open datasets are shared by all calls, so
 * a filter or cursor position left on one is seen by the next reader.
 */
#include "DatosBoletin.h"

#include <algorithm>
#include <functional>

#include "common/Clipper.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Rows.h"

namespace tav::designer {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using common::Clipper::StripSpaces;
using data::TableDataset;

namespace {

using tav::core::u;

const QString kBusqueda = u("ERROR de BÚSQUEDA. Reconstruir índices");

// Every row of a code table, in stored order.
void recorrer(const data::Databases& bases, const char* tabla,
              const std::function<void(TableDataset&)>& fila) {
  auto t = data::openTable(bases, data::kTavDatos, u(tabla));
  t->forEachRow([&] {
    fila(*t);
    return true;
  });
}

// The key must be built just as the constructor builds it from NIVEL, TIPO and CLAVE, so TIPO has
// to hold the column number. Level "ESO", column 2 and code "SB" give "ESO2SB".
QString claveNota(const QString& nivel, int columna, const QString& codigo) {
  return AllTrim(nivel) + QString::number(columna) + AllTrim(codigo);
}

// Used both to store and to look up, so the two sides cannot differ. Padding the level to 5 keeps
// it from running into the key: "ESO" and "1" give "ESO", two blanks and "1".
QString claveEvaluacion(const QString& nivel, const QString& clave) {
  return PadR(AllTrim(nivel), 5) + AllTrim(clave);
}

// The lines of a memo text.
QStringList lineas(const QString& texto) {
  // Splitting at the line feed and dropping one carriage return accepts both kinds of line end. An
  // empty text still gives one empty line, which Trozos later turns into no piece at all.
  QStringList out = texto.split(QLatin1Char('\n'));
  for (QString& l : out)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  return out;
}

}  // namespace

// Starts from the defaults of TextosImpresion and replaces only the captions that have a row. A
// row whose TEXTO is empty does replace its default, leaving that caption blank.
TextosImpresion CargarTextosImpresion(const data::Databases& bases) {
  TextosImpresion t;
  auto textos = data::openTable(bases, data::kTavDatos, u("TEXTOS"), u("TEXTODEF"));
  auto poner = [&](const QString& clave, QString& texto) {
    // The loop exists only to take the first row under the key; with no row the body never runs
    // and the default stays.
    for (TableDataset& fila : data::walk(*textos, u("TEXTODEF"), clave)) {
      texto = data::text(fila, u("TEXTO")).left(30);
      break;
    }
  };
  poner(u("ASIGNATURAS"), t.Asignaturas);
  poner(u("OBSERVACIONES"), t.Observaciones);
  poner(u("EVALUACIONES"), t.Evaluaciones);
  poner(u("PENDIENTES"), t.Pendientes);
  poner(u("AREA"), t.Area);
  for (int i = 0; i < 5; ++i) {
    poner(u("N") + QString::number(i + 1), t.NotasCortas[size_t(i)]);
    poner(u("NOTA") + QString::number(i + 1), t.NotasLargas[size_t(i)]);
  }
  poner(u("RECUP"), t.Recuperacion);
  poner(u("OBSERVACIONES GENERALES"), t.ObsGenerales);
  poner(u("COMENTARIOS GENERALES"), t.ComGenerales);
  return t;
}

DatosBoletin::DatosBoletin(const data::Databases& bases, const SeleccionInforme& seleccion)
    : seleccion_(seleccion) {
  // Blank slots are dropped here, so later slot numbers count filled slots only. A selection of
  // "1", "", "3" leaves two entries, and slot 1 is then evaluation "3".
  for (const QString& e : seleccion.Evaluaciones)
    if (!AllTrim(e).isEmpty()) evaluaciones_ << AllTrim(e);
  textos_ = CargarTextosImpresion(bases);
  // Each index named here is the one the later reads rely on: ORDEN sets the order of the subject
  // list, and the others are the keys the walks search by.
  asigcur_ = data::openTable(bases, data::kTavDatos, u("ASIGCUR"), u("ORDEN"));
  alumnos_ = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("TNCG"));
  alumasg_ = data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"));
  alumasgp_ = data::openTable(bases, data::kTavDatos, u("ALUMASGP"), u("EXPED"));
  alumnot_ = data::openTable(bases, data::kTavDatos, u("ALUMNOT"), u("EXPEDEVAL"));
  alumnotp_ = data::openTable(bases, data::kTavDatos, u("ALUMNOTP"), u("EXPEDEVAL"));
  alumobs_ = data::openTable(bases, data::kTavDatos, u("ALUMOBS"), u("EXPEDEVAL"));
  // The code tables are small and asked for again and again: read once.
  recorrer(bases, "NOTAS", [&](TableDataset& f) {
    const CodigoNota codigo{data::text(f, u("DESCRIPCIO")), data::text(f, u("ABREVNOTA")),
                            f.field(u("VALOR"))->asFloat()};
    // Inserting replaces, so of two rows with the same key the later one gives the value, while
    // the list of the level keeps both. The tables read below do the opposite and keep the first
    // row of a code.
    notas_.insert(AllTrim(data::text(f, u("NIVEL"))) + AllTrim(data::text(f, u("TIPO"))) +
                      AllTrim(data::text(f, u("CLAVE"))),
                  codigo);
    notasNivel_[AllTrim(data::text(f, u("NIVEL")))].append(codigo);
  });
  recorrer(bases, "ASIGNOM", [&](TableDataset& f) {
    if (!asignom_.contains(data::text(f, u("COD"))))
      asignom_.insert(data::text(f, u("COD")), data::text(f, u("ASIGNATURA")));
  });
  recorrer(bases, "OBSERVAC", [&](TableDataset& f) {
    if (!observac_.contains(data::text(f, u("ABREVOBS"))))
      observac_.insert(data::text(f, u("ABREVOBS")), data::text(f, u("OBSERVAC")));
  });
  recorrer(bases, "COMENTAR", [&](TableDataset& f) {
    if (!comentar_.contains(data::text(f, u("ABREVCOM"))))
      comentar_.insert(data::text(f, u("ABREVCOM")), f.field(u("COMENTAR"))->asString());
  });
  recorrer(bases, "EVALUACI", [&](TableDataset& f) {
    const QString clave = claveEvaluacion(data::text(f, u("NIVEL")), data::text(f, u("CLAVE")));
    if (!evaluaci_.contains(clave)) evaluaci_.insert(clave, data::text(f, u("DESCRIPCIO")));
  });
}

DatosBoletin::~DatosBoletin() = default;

// Anything outside 2..5, such as 0 or 6, becomes 1, so the field name built from it is always one
// of NOT1..NOT5.
int DatosBoletin::ColumnaGrafico() const {
  const int c = seleccion_.ColumnaGrafico;
  return c >= 2 && c <= 5 ? c : 1;
}

// Whole texts are compared, so a message that carries a pupil's number is kept once per pupil, and
// one without such details once per run.
void DatosBoletin::Avisar(const QString& mensaje) {
  if (!avisos_.contains(mensaje)) avisos_ << mensaje;
}

// The number is padded to 6 so that the evaluation starts at a fixed place: "123" and "1" give
// "123", three blanks and "1". It has to match the key of the EXPEDEVAL index.
QString DatosBoletin::ClaveNotas(const QString& exped, const QString& evaluacion) {
  return PadR(StripSpaces(exped), 6) + AllTrim(evaluacion);
}

// The pointer leads into notas_, which is filled only in the constructor, so it stays valid as
// long as this object. An empty code means no grade and returns null before any search.
const CodigoNota* DatosBoletin::Nota(const QString& nivel, int columna,
                                     const QString& codigo) const {
  if (AllTrim(codigo).isEmpty()) return nullptr;
  const auto it = notas_.constFind(claveNota(nivel, columna, codigo));
  return it == notas_.constEnd() ? nullptr : &it.value();
}

// The empty list is static because a reference is returned and must outlive the call.
const QList<CodigoNota>& DatosBoletin::NotasNivel(const QString& nivel) const {
  static const QList<CodigoNota> ninguna;
  const auto it = notasNivel_.constFind(AllTrim(nivel));
  return it == notasNivel_.constEnd() ? ninguna : it.value();
}

// The code also stands in when ASIGNOM has the row but its name is empty; TextoObservacion, in
// contrast, returns an empty stored text as it is.
QString DatosBoletin::NombreAsignatura(const QString& codigo) const {
  const QString nombre = asignom_.value(AllTrim(codigo));
  return nombre.isEmpty() ? codigo : nombre;
}

QString DatosBoletin::TextoObservacion(const QString& codigo) const {
  const auto it = observac_.constFind(AllTrim(codigo));
  return AllTrim(codigo).isEmpty() || it == observac_.constEnd() ? codigo : it.value();
}

QString DatosBoletin::TituloEvaluacion(const QString& nivel, const QString& clave) const {
  const auto it = evaluaci_.constFind(claveEvaluacion(nivel, clave));
  return it == evaluaci_.constEnd() ? clave : it.value();
}

// The minimum of 1 keeps the loop advancing when the width is zero or negative. "ABCDEFG" in
// pieces of 3 gives "ABC", "DEF" and "G"; words are cut wherever the limit falls.
QStringList DatosBoletin::Trozos(const QString& linea, int caracteres) {
  const int w = std::max(1, caracteres);
  QStringList out;
  for (qsizetype i = 0; i < linea.size(); i += w) out << linea.mid(i, w);
  return out;
}

// Works in three steps: read the course's plan, arrange it by areas into lista_, then add up the
// grades of the whole group for the subjects listed.
void DatosBoletin::CargarAsignaturasGrupo(const QString& turno, const QString& nivel,
                                          const QString& evaluacion, const QString& grupo,
                                          const QString& curso) {
  struct FilaPlan {
    QString codigo, area;
    bool puntua;
  };
  std::vector<FilaPlan> plan;
  QHash<QString, bool> puntuaPlan;  // every row of the course, the hidden ones too
  asigcur_->setFilter(data::Condition::equal(u("NIV_CUR"), AllTrim(nivel) + AllTrim(curso)));
  asigcur_->forEachRow([&] {
    const QString codigo = data::text(*asigcur_, u("CODASIG"));
    const bool puntua = asigcur_->field(u("PUNTUA"))->asBoolean();
    if (!puntuaPlan.contains(codigo)) puntuaPlan.insert(codigo, puntua);
    // A row without a code names no subject (and would be an area of itself).
    if (!codigo.isEmpty() && asigcur_->field(u("VER_BOLET"))->asBoolean())
      plan.push_back({codigo, data::text(*asigcur_, u("AREA")), puntua});
    return true;
  });
  // The dataset stays open for the run, so the filter must not outlive this read.
  asigcur_->clearFilter();

  lista_.clear();
  // Maps a code to its position in lista_. It keeps repeats out and later finds where to add each
  // grade.
  QHash<QString, size_t> enLista;
  bool demasiadas = false;
  auto anadir = [&](const FilaPlan& f, int estilo) {
    // Repeats leave before the limit is checked, so a subject already listed cannot set off the
    // warning about too many.
    if (enLista.contains(f.codigo)) return;
    if (int(lista_.size()) >= kMaxAsignaturas) {
      demasiadas = true;
      return;
    }
    enLista.insert(f.codigo, lista_.size());
    lista_.push_back({f.codigo, 0, 0, estilo, f.puntua});
  };
  // A row whose code equals its own area is a heading, and its subjects follow it directly. With
  // MAT in area CIE, then CIE in CIE, then EF without area, the list becomes CIE, MAT, EF. The
  // inner loop meets the heading again, but it is already listed and is skipped.
  for (const FilaPlan& area : plan) {
    if (area.codigo != area.area) continue;
    anadir(area, kEstiloArea);
    for (const FilaPlan& f : plan)
      if (f.area == area.codigo) anadir(f, kEstiloEnArea);
  }
  // Whatever is not yet listed goes last in plan order, including subjects whose area has no
  // visible heading of its own.
  for (const FilaPlan& f : plan) anadir(f, kEstiloNormal);
  if (demasiadas)
    Avisar(u("El plan de estudios de %1 %2 tiene más de %3 asignaturas que ver en el boletín: "
             "solo se imprimen las %3 primeras.")
               .arg(AllTrim(nivel), AllTrim(curso))
               .arg(kMaxAsignaturas));

  // The group's grades in the chart's column, subject by subject.
  auto alumnos = data::walk(*alumnos_, u("TNCG"), turno + nivel + curso + grupo);
  // The list is already built at this point, so the grids can still be filled; only the sums are
  // missing and each Cuenta stays at 0.
  if (alumnos.empty()) {
    Avisar(kBusqueda);
    return;
  }
  const int columna = ColumnaGrafico();
  const QString campoNota = u("NOT") + QString::number(columna);
  if (!AllTrim(evaluacion).isEmpty()) {
    for (TableDataset& alumno : alumnos) {
      const QString clave = ClaveNotas(data::text(alumno, u("EXPED")), evaluacion);
      for (TableDataset& nota : data::walk(*alumnot_, u("EXPEDEVAL"), clave)) {
        const CodigoNota* codigo = Nota(nivel, columna, data::text(nota, campoNota));
        // A blank grade or a code outside the scale neither adds nor counts, so it does not lower
        // the average. Values 5 and 7 plus a blank give Suma 12 and Cuenta 2.
        if (!codigo) continue;
        const QString asig = data::text(nota, u("ASIG"));
        const auto at = enLista.constFind(asig);
        if (at == enLista.constEnd() || !puntuaPlan.value(asig)) continue;
        lista_[at.value()].Suma += codigo->Valor;
        lista_[at.value()].Cuenta += 1;
      }
    }
  }
  // With nothing added, 1 makes the average 0 / 1 = 0 and avoids dividing by zero.
  for (AsignaturaLista& a : lista_)
    if (a.Cuenta == 0) a.Cuenta = 1;
}

// Only the last group is remembered, so pupils printed group by group cost one load per group, and
// mixed ones a load at each change. The evaluation is not in the key because it is fixed for the
// run. The flag forces the first load whatever the key is.
void DatosBoletin::AsegurarGrupo(const AlumnoBoletin& alumno) {
  const QString clave = alumno.Turno + alumno.Nivel + alumno.Curso + alumno.Grupo;
  if (claveGrupoLeida_ && clave == claveGrupo_) return;
  // The group goes before the course here, unlike in the key above; all five are strings, so the
  // compiler would not notice a swap.
  CargarAsignaturasGrupo(alumno.Turno, alumno.Nivel, UltimaEvaluacion(), alumno.Grupo,
                         alumno.Curso);
  claveGrupo_ = clave;
  claveGrupoLeida_ = true;
}

// Cancelled enrolments are returned too, and each caller leaves them out itself.
std::vector<DatosBoletin::Matricula> DatosBoletin::LeerMatricula(const QString& exped) {
  std::vector<Matricula> out;
  for (TableDataset& f : data::walk(*alumasg_, u("EXPED"), exped))
    out.push_back(
        {data::text(f, u("ASIG")), data::text(f, u("EXENTA")), f.field(u("ANULADA"))->asBoolean()});
  return out;
}

// The rows must exist before the grades are read, because LeerNotas only fills rows it finds and
// ignores grades of other subjects. Starting from lista_ gives the rows the group's order and
// leaves out subjects hidden from the report card.
void DatosBoletin::LeerFilasAlumno(const AlumnoBoletin& alumno) {
  AsegurarGrupo(alumno);
  actuales_.clear();
  pendientes_.clear();

  const std::vector<Matricula> matricula = LeerMatricula(alumno.Exped);
  for (const AsignaturaLista& a : lista_) {
    const auto m = std::find_if(matricula.begin(), matricula.end(), [&](const Matricula& x) {
      return !x.anulada && x.asig == a.Codigo;
    });
    if (m == matricula.end()) continue;
    FilaAlumno fila;
    fila.Codigo = a.Codigo;
    fila.Nombre = NombreAsignatura(a.Codigo);
    fila.Estilo = a.Estilo;
    fila.Puntua = a.Puntua;
    const QString marca = m->exenta == QLatin1String("E")   ? u("Exe")
                          : m->exenta == QLatin1String("C") ? u("Cnv")
                                                            : QString();
    // The mark fills every slot and column first. A grade row read afterwards overwrites its own
    // slot, so the mark survives where the pupil has no such row.
    if (!marca.isEmpty()) {
      fila.Observacion = marca;
      for (auto& slot : fila.Notas) slot.fill(marca);
    }
    actuales_.push_back(fila);
  }

  if (seleccion_.Pendientes) {
    bool demasiadas = false;
    for (TableDataset& f : data::walk(*alumasgp_, u("EXPED"), alumno.Exped)) {
      if (f.field(u("ANULADA"))->asBoolean()) continue;
      // Tested before adding and after skipping cancelled rows, so exactly kMaxPendientes valid
      // subjects give no warning and one more does.
      if (int(pendientes_.size()) >= kMaxPendientes) {
        demasiadas = true;
        break;
      }
      FilaAlumno fila;
      fila.Codigo = data::text(f, u("ASIG"));
      fila.Nombre = NombreAsignatura(fila.Codigo);
      fila.Curso = data::text(f, u("CURSO"));
      pendientes_.push_back(fila);
    }
    if (demasiadas)
      Avisar(u("El alumno %1 tiene más de %2 asignaturas pendientes: solo se imprimen las %2 "
               "primeras.")
                 .arg(alumno.Exped)
                 .arg(kMaxPendientes));
  }

  for (int k = 0; k < evaluaciones_.size(); ++k) {
    const QString clave = ClaveNotas(alumno.Exped, evaluaciones_[k]);
    LeerNotas(*alumnot_, clave, k, false);
    if (seleccion_.Pendientes) LeerNotas(*alumnotp_, clave, k, true);
  }
}

void DatosBoletin::LeerNotas(TableDataset& notas, const QString& clave, int slot, bool pendientes) {
  const bool ultima = evaluaciones_[slot] == UltimaEvaluacion();
  std::vector<FilaAlumno>& filas = pendientes ? pendientes_ : actuales_;
  for (TableDataset& nota : data::walk(notas, u("EXPEDEVAL"), clave)) {
    const QString asig = data::text(nota, u("ASIG"));
    const QString curso = pendientes ? data::text(nota, u("CURSO")) : QString();
    for (FilaAlumno& fila : filas) {
      // A subject can be pending from more than one course, so pending rows must match on the
      // course as well as the code.
      if (fila.Codigo != asig || (pendientes && fila.Curso != curso)) continue;
      // Each evaluation read replaces the observation, even with an empty one. Slots are read in
      // order, so the last one with a row for the subject decides what is printed.
      fila.Observacion = data::text(nota, u("OBS"));
      // Notas has five slots, so the slot number must stay below 5. Index 0 holds NOT1 and index 5
      // holds NOT6.
      auto& columnas = fila.Notas[size_t(slot)];
      for (int c = 0; c < 5; ++c)
        columnas[size_t(c)] = data::text(nota, u("NOT") + QString::number(c + 1));
      // The last evaluation has no recovery; a pending subject's recovery always counts.
      if (pendientes || !ultima) columnas[5] = data::text(nota, u("NOT6"));
    }
  }
}

// Builds its own rows and leaves those of LeerFilasAlumno untouched, so the two can be called in
// either order.
std::vector<FilaAlumno> DatosBoletin::FilasGrafico(const AlumnoBoletin& alumno) {
  AsegurarGrupo(alumno);
  const std::vector<Matricula> matricula = LeerMatricula(alumno.Exped);
  std::vector<FilaAlumno> filas;
  for (const AsignaturaLista& a : lista_) {
    // Exempt and recognised subjects have no grade to chart.
    const bool cursa = std::any_of(matricula.begin(), matricula.end(), [&](const Matricula& m) {
      return m.asig == a.Codigo && !m.anulada && m.exenta.isEmpty();
    });
    if (!cursa) continue;
    FilaAlumno fila;
    fila.Codigo = a.Codigo;
    fila.Puntua = a.Puntua;
    fila.Estilo = a.Estilo;
    // Cuenta is 0 only when the group was not found; the average then stays at 0. Otherwise a Suma
    // of 12 over 2 grades gives 6.
    if (a.Cuenta > 0) fila.MediaGrupo = a.Suma / a.Cuenta;
    fila.Nombre = NombreAsignatura(a.Codigo);
    filas.push_back(fila);
  }
  const int columna = ColumnaGrafico();
  const QString campoNota = u("NOT") + QString::number(columna);
  for (TableDataset& nota :
       data::walk(*alumnot_, u("EXPEDEVAL"), ClaveNotas(alumno.Exped, UltimaEvaluacion()))) {
    const QString asig = data::text(nota, u("ASIG"));
    const CodigoNota* codigo = Nota(alumno.Nivel, columna, data::text(nota, campoNota));
    for (FilaAlumno& fila : filas)
      if (fila.Codigo == asig && codigo) fila.ValorAlumno = codigo->Valor;
  }
  return filas;
}

// More than a test: the callers read their fields straight from alumobs_ afterwards, so they
// depend on this search leaving it on the pupil's row.
bool DatosBoletin::FilaObservaciones(const AlumnoBoletin& alumno) {
  return !data::walk(*alumobs_, u("EXPEDEVAL"), ClaveNotas(alumno.Exped, UltimaEvaluacion()))
              .empty();
}

// Null and an empty list differ: null means no evaluation or no row, while a row without codes
// gives an empty list.
std::unique_ptr<QStringList> DatosBoletin::ObservacionesGenerales(const AlumnoBoletin& alumno) {
  if (evaluaciones_.isEmpty() || !FilaObservaciones(alumno)) return nullptr;
  auto textos = std::make_unique<QStringList>();
  for (int i = 1; i <= 4; ++i) {
    const QString codigo = AllTrim(data::text(*alumobs_, u("OBS%1").arg(i)));
    if (!codigo.isEmpty()) *textos << TextoObservacion(codigo);
  }
  return textos;
}

std::unique_ptr<QStringList> DatosBoletin::Comentarios(const AlumnoBoletin& alumno,
                                                       int caracteres) {
  if (evaluaciones_.isEmpty() || !FilaObservaciones(alumno)) return nullptr;
  auto trozos = std::make_unique<QStringList>();
  auto cortar = [&](const QString& texto) {
    // Each stored line is cut on its own, so line breaks are kept and blank lines disappear. At 40
    // characters a line of 90 becomes pieces of 40, 40 and 10.
    for (const QString& l : lineas(texto)) *trozos << Trozos(l, caracteres);
  };
  for (int i = 1; i <= 4; ++i) {
    const QString codigo = AllTrim(data::text(*alumobs_, u("COM%1").arg(i)));
    if (codigo.isEmpty()) continue;
    const auto it = comentar_.constFind(codigo);
    if (it == comentar_.constEnd())
      *trozos << codigo;
    else
      cortar(it.value());
  }
  // Still the row found at the start: the loop above takes its texts from memory and does not move
  // alumobs_.
  cortar(alumobs_->field(u("INFORME"))->asString());
  return trozos;
}

}  // namespace tav::designer
