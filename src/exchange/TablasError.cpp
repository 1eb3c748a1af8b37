#include "exchange/TablasError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <functional>

#include "data/Databases.h"
#include "data/Helpers.h"

namespace tav::exchange {

using dbf::FieldDef;
using dbf::TagDef;

namespace {

const QString kInexistente = QStringLiteral("Alumno inexistente");

TagDef Tag(const QString& campo) {
  TagDef t;
  t.name = campo;
  t.expression = campo;
  return t;
}

// The fields and tags of error table n: the pupil columns, those of its check, and the stamp of
// the run with what was done to the row.
dbf::TableDef DefinicionError(int n) {
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("EXPED"), 6),     FieldDef::C(QStringLiteral("DNI"), 10),
                FieldDef::C(QStringLiteral("NOMBRE"), 20),   FieldDef::C(QStringLiteral("APELLIDO1"), 25),
                FieldDef::C(QStringLiteral("APELLIDO2"), 25), FieldDef::C(QStringLiteral("TURNO"), 1),
                FieldDef::C(QStringLiteral("NIVEL"), 5),     FieldDef::C(QStringLiteral("CURSO"), 3),
                FieldDef::C(QStringLiteral("GRUPO"), 2),     FieldDef::C(QStringLiteral("TNCG"), 11),
                FieldDef::C(QStringLiteral("TNCGAAN"), 61)};
  def.tags = {Tag(QStringLiteral("EXPED")), Tag(QStringLiteral("TNCG")), Tag(QStringLiteral("TNCGAAN"))};
  const FieldDef asig = FieldDef::C(QStringLiteral("ASIG"), 50);
  const FieldDef expedEval = FieldDef::C(QStringLiteral("EXPEDEVAL"), 9);
  const FieldDef dia{QStringLiteral("DIA"), dbf::FieldType::Date, 8, 0};
  const FieldDef fecha{QStringLiteral("FECHA"), dbf::FieldType::Date, 8, 0};
  if (n == 3 || n == 4) {
    def.fields << asig;
  } else if (n >= 5 && n <= 8) {
    def.fields << asig << expedEval;
    def.tags << Tag(QStringLiteral("EXPEDEVAL"));
  } else if (n >= 9 && n <= 12) {
    def.fields << asig << FieldDef::C(QStringLiteral("EXPEDDIA"), 14) << dia;
    def.tags << Tag(QStringLiteral("EXPEDDIA"));
  } else if (n == 13) {
    def.fields << expedEval << fecha << FieldDef::C(QStringLiteral("EVAL"), 3);
    def.tags << Tag(QStringLiteral("EVAL")) << Tag(QStringLiteral("EXPEDEVAL"));
  } else if (n == 14) {
    // Wide enough for the instructor of a disciplinary proceeding, kept whole.
    def.fields << FieldDef::C(QStringLiteral("PROFESOR"), 40) << fecha
               << FieldDef::C(QStringLiteral("ASIGNATUR"), 4) << FieldDef::C(QStringLiteral("TIPO"), 12);
  } else if (n == 15) {
    // Every grade of the row taken out, so that it can be put back by hand.
    def.fields << asig << expedEval << FieldDef::C(QStringLiteral("PTE_DE"), 3);
    for (int i = 1; i <= 10; ++i) def.fields << FieldDef::C(QStringLiteral("NOT%1").arg(i), 1);
    def.fields << FieldDef::C(QStringLiteral("OBS"), 3);
  }
  def.fields << FieldDef{QStringLiteral("FECHAREV"), dbf::FieldType::Date, 8, 0}
             << FieldDef::C(QStringLiteral("HORAREV"), 8) << FieldDef::C(QStringLiteral("ACCION"), 10);
  return def;
}

QString RutaError(const data::Databases& bases, int n) {
  return bases.tablePath(data::kTavTerminal, NombreTablaError(n) + QStringLiteral(".DBF"));
}

bool MismosCampos(const dbf::Table& t, const dbf::TableDef& def) {
  if (t.fields().size() != def.fields.size()) return false;
  for (int i = 0; i < def.fields.size(); ++i) {
    const FieldDef& a = t.fields()[i];
    const FieldDef& b = def.fields[i];
    if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.type != b.type || a.length != b.length)
      return false;
  }
  return true;
}

QString Relleno(const QString& s, int ancho) { return s.leftJustified(ancho, QLatin1Char(' '), true); }

// A table a check writes, for itself alone when the run holds the year alone and nobody else has
// the table open: thousands of rows moved then cost a copy in memory each instead of the locks and
// writes of a shared table. Otherwise (another window of this program has it open, or the year is
// shared with other workstations) shared as every other writer: the rows written are the same
// either way.
std::unique_ptr<dbf::Table> AbrirParaEscribir(const Revision& r, const QString& ruta) {
  if (!r.AnoSoloParaEstePuesto) return dbf::Table::open(ruta);
  for (int intento = 0; intento < 2; ++intento) {
    try {
      return dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
    } catch (const dbf::DbfError& e) {
      if (e.kind() == dbf::ErrorKind::InUse) break;
      if (e.kind() != dbf::ErrorKind::StaleIndex || intento > 0) throw;
    }
    // A run killed while it held the table left its index to be rebuilt: a shared open alone
    // with the table rebuilds it, and this run then holds the table as the killed one did.
    dbf::Table::open(ruta);
  }
  return dbf::Table::open(ruta);
}

}  // namespace

QString NombreTablaError(int n) { return QStringLiteral("Error%1").arg(n); }

void CrearTablaError(const data::Databases& bases, int n) {
  const QString ruta = RutaError(bases, n);
  const dbf::TableDef def = DefinicionError(n);
  if (dbf::Table::exists(ruta)) {
    {
      // Shared, not read-only: alone with the table, the open rebuilds an index that a search
      // killed while it wrote the table left stale.
      auto t = dbf::Table::open(ruta);
      if (MismosCampos(*t, def)) return;
    }
    // Not one of ours: kept beside, under the date and time it was found.
    const QFileInfo info(ruta);
    const QString sello = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    for (const QFileInfo& f : info.dir().entryInfoList(QDir::Files)) {
      if (f.completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive) != 0) continue;
      QFile::rename(f.filePath(), f.dir().filePath(NombreTablaError(n) + QLatin1Char('_') + sello +
                                                   QLatin1Char('.') + f.suffix()));
    }
  }
  // Made as every scratch table is: readable only by the user who made it (names, documents).
  data::createScratchTable(bases, data::kTavTerminal, NombreTablaError(n), def.fields, def.tags);
}

QString Texto(const dbf::Record& fila, const QString& campo) {
  return fila.value(campo).toString().trimmed();
}

QString Texto(const dbf::Record& fila, int campo) { return fila.text(campo).trimmed(); }

std::optional<QByteArrayView> TextoLlano(const dbf::Record& fila, int campo, int desde, int largo) {
  const dbf::FieldDef& d = fila.field(campo);
  if (d.type != dbf::FieldType::Character) return std::nullopt;
  const int hasta = largo < 0 ? d.length : std::min(d.length, desde + largo);
  QByteArrayView bytes(fila.raw().constData() + d.offset + std::min(desde, hasta),
                       std::max(0, hasta - desde));
  if (!std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= ' ' && b < 0x7F; }))
    return std::nullopt;
  while (!bytes.isEmpty() && bytes.front() == ' ') bytes = bytes.sliced(1);
  while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
  return bytes;
}

int Campo(const dbf::Table& tabla, const QString& nombre) {
  const int i = tabla.fieldIndex(nombre);
  if (i < 0) throw dbf::errors::noSuchField(tabla.name(), nombre);
  return i;
}

QString AlumnoDeClave(const QString& clave) { return clave.left(6).trimmed(); }

void AnadirTexto(QByteArray& a, const dbf::Record& f, int campo, int desde, int largo) {
  if (const auto llano = TextoLlano(f, campo, desde, largo))
    a.append(*llano);
  else
    a.append(f.text(campo).mid(desde, largo).trimmed().toUtf8());
}

void AnadirAsignatura(QByteArray& a, const dbf::Record& f, int asig, int curso) {
  AnadirTexto(a, f, asig);
  if (curso < 0) return;
  a.append('(');
  AnadirTexto(a, f, curso);
  a.append(')');
}

AsignaturasPorAlumno::AsignaturasPorAlumno(const TablaCurso& t, bool conCurso) {
  const int exped = t.campo(QStringLiteral("EXPED")), asig = t.campo(QStringLiteral("ASIG"));
  const int curso = conCurso ? t.campo(QStringLiteral("CURSO")) : -1;
  // Where each row's texts start and end: the array moves while it grows, so the views are made
  // once it is whole.
  struct Fila {
    qsizetype alumno, asig, fin;
  };
  std::vector<Fila> filas;
  filas.reserve(t.tabla().recordCount());
  t.recorrer([&](const dbf::Record& f) {
    Fila fila;
    fila.alumno = bytes_.size();
    AnadirTexto(bytes_, f, exped);
    fila.asig = bytes_.size();
    AnadirAsignatura(bytes_, f, asig, curso);
    fila.fin = bytes_.size();
    filas.push_back(fila);
  });
  pares_.reserve(qsizetype(filas.size()));
  const char* b = bytes_.constData();
  for (const Fila& f : filas) {
    const QByteArrayView alumno(b + f.alumno, f.asig - f.alumno);
    alumnos_.insert(alumno);
    pares_.insert({alumno, QByteArrayView(b + f.asig, f.fin - f.asig)});
  }
}

// Whether the record number of a row's key (AlumnoDeClave of field `clave`) is its EXPED, looking
// at the stored bytes first.
bool MismoAlumno(const dbf::Record& f, int clave, int exped) {
  const auto p = TextoLlano(f, clave, 0, 6), e = TextoLlano(f, exped);
  if (p && e) return *p == *e;
  return AlumnoDeClave(f.text(clave)) == Texto(f, exped);
}

// Whether the pupil of a row's key exists, looking at the stored bytes first.
bool ExisteAlumno(const Alumnos& alumnos, const dbf::Record& f, int clave) {
  if (const auto p = TextoLlano(f, clave, 0, 6)) return alumnos.existe(*p);
  return alumnos.existe(AlumnoDeClave(f.text(clave)));
}

ClavesVistas::ClavesVistas(qsizetype previstas) { vistas_.reserve(previstas); }

bool ClavesVistas::nueva(QByteArrayView clave) {
  if (vistas_.contains(clave)) return false;
  if (libre_ < clave.size() || !siguiente_) {
    libre_ = std::max(kBloque, clave.size());
    bloques_.push_back(std::make_unique<char[]>(size_t(libre_)));
    siguiente_ = bloques_.back().get();
  }
  std::memcpy(siguiente_, clave.data(), size_t(clave.size()));
  vistas_.insert(QByteArrayView(siguiente_, clave.size()));
  siguiente_ += clave.size();
  libre_ -= clave.size();
  return true;
}

// ---- TablaCurso ----

namespace {

// Every live row of `t` counted when the reading starts, in stored order, reporting progress.
// Read in large blocks: the year's widest tables cost a read of the file every few rows
// otherwise.
void LeerFilas(const Revision& r, const dbf::Table& t, const QString& texto,
               const std::function<void(std::uint32_t n, const char* imagen)>& fila) {
  const std::uint32_t total = t.recordCount();
  Avance avance(r, texto, int(total));
  t.scan([&](std::uint32_t n, const char* imagen) {
    if (n > total) return false;
    avance.hasta(int(n));
    fila(n, imagen);
    return true;
  });
  avance.hasta(int(total));
}

}  // namespace

TablaCurso::TablaCurso(const Revision& r, const QString& tabla) : revision_(r), nombre_(tabla) {
  tabla_ = AbrirParaEscribir(r, r.Bases->tablePath(data::kTavDatos, tabla + QStringLiteral(".DBF")));
}

void TablaCurso::recorrer(const std::function<void(const dbf::Record&)>& visita) const {
  dbf::Record fila;  // one image reused for every row
  LeerFilas(revision_, *tabla_, QStringLiteral("Leyendo %1...").arg(nombre_),
            [&](std::uint32_t n, const char* imagen) {
              tabla_->recordFromRaw(n, imagen, fila);
              visita(fila);
            });
}

void TablaCurso::borrar(const dbf::Record& fila) { cambios_.push_back({fila.recno(), -1, {}}); }

void TablaCurso::corregir(const dbf::Record& fila, int campo, const QVariant& valor) {
  cambios_.push_back({fila.recno(), campo, valor});
}

void TablaCurso::escribir() {
  if (cambios_.isEmpty()) return;
  // The lock of every row first (another user may be editing one: nothing is written then), and
  // the writes as one batch: thousands of rows cost the table's lock and its header once, and
  // their delete flags a few writes.
  dbf::Table::RecordLocks bloqueadas(*tabla_);
  for (const Cambio& c : cambios_) bloqueadas.take(c.recno);
  std::vector<std::uint32_t> borradas;
  dbf::Table::Batch lote(*tabla_);
  for (const Cambio& c : cambios_) {
    if (c.campo < 0) {
      borradas.push_back(c.recno);
      continue;
    }
    // The row as it is now: only the faulty field changes.
    dbf::Record actual = tabla_->read(c.recno);
    actual.setValue(c.campo, c.valor);
    tabla_->update(actual);
  }
  tabla_->setDeleted(borradas, true);
  lote.commit();
  cambios_.clear();
}

// ---- Alumnos ----

Alumnos::Alumnos(const Revision& r) {
  if (r.Lecturas && r.Lecturas->Alumnado) {
    *this = *r.Lecturas->Alumnado;
    return;
  }
  auto t = dbf::Table::open(r.Bases->tablePath(data::kTavDatos, QStringLiteral("ALUMNOS.DBF")),
                            {dbf::OpenMode::ReadOnly});
  int c[9];
  int i = 0;
  for (const char* nombre :
       {"EXPED", "DNI", "NOMBRE", "APELLIDO1", "APELLIDO2", "TURNO", "NIVEL", "CURSO", "GRUPO"})
    c[i++] = Campo(*t, QString::fromLatin1(nombre));
  dbf::Record f;
  LeerFilas(r, *t, QStringLiteral("Leyendo los alumnos..."), [&](std::uint32_t n, const char* imagen) {
    t->recordFromRaw(n, imagen, f);
    DatosAlumno a{Texto(f, c[0]), Texto(f, c[1]), Texto(f, c[2]), Texto(f, c[3]), Texto(f, c[4]),
                  Texto(f, c[5]), Texto(f, c[6]), Texto(f, c[7]), Texto(f, c[8])};
    if (!porExped_.contains(a.Exped)) {
      porExped_.insert(a.Exped, todos_.size());
      utf8_.insert(a.Exped.toUtf8());
    }
    todos_.push_back(std::move(a));
  });
  if (r.Lecturas) r.Lecturas->Alumnado = std::make_shared<const Alumnos>(*this);
}

const DatosAlumno* Alumnos::buscar(const QString& exped) const {
  const auto it = porExped_.constFind(exped.trimmed());
  return it == porExped_.cend() ? nullptr : &todos_[*it];
}

// ---- TablaError ----

TablaError::TablaError(const Revision& r, int n)
    : revision_(r), hora_(r.Hora.toString(QStringLiteral("hh:mm:ss"))) {
  CrearTablaError(*r.Bases, n);
  tabla_ = AbrirParaEscribir(r, RutaError(*r.Bases, n));
  const auto campo = [&](const char* nombre) { return Campo(*tabla_, QString::fromLatin1(nombre)); };
  exped_ = campo("EXPED");
  dni_ = campo("DNI");
  nombre_ = campo("NOMBRE");
  apellido1_ = campo("APELLIDO1");
  apellido2_ = campo("APELLIDO2");
  turno_ = campo("TURNO");
  nivel_ = campo("NIVEL");
  curso_ = campo("CURSO");
  grupo_ = campo("GRUPO");
  tncg_ = campo("TNCG");
  tncgaan_ = campo("TNCGAAN");
  fechaRev_ = campo("FECHAREV");
  horaRev_ = campo("HORAREV");
  accion_ = campo("ACCION");
  asig_ = tabla_->fieldIndex(QStringLiteral("ASIG"));
  sellada_ = tabla_->blank();
  sellada_.setValue(fechaRev_, revision_.Fecha);
  sellada_.setValue(horaRev_, hora_);
}

void TablaError::nueva(const QString& exped, const Alumnos& alumnos, const QVariantMap& campos,
                       const QString& accion, const QString& clave) {
  dbf::Record& fila = anotar(exped, alumnos.buscar(exped), accion, clave);
  for (auto it = campos.cbegin(); it != campos.cend(); ++it) {
    const int c = campo(it.key());
    if (c < 0) continue;  // a field of the source the error table does not carry
    if (it.value().typeId() == QMetaType::QString)
      fila.setValue(c, it.value().toString().left(tabla_->fields()[c].length));
    else
      fila.setValue(c, it.value());
  }
}

namespace {

// Whether the stored bytes of a C field are what storing its Texto would write again: its plain
// text (TextoLlano) with nothing blank before it, blanks being all that follows.
bool TextoTalCual(const dbf::Record& fila, int campo) {
  const auto llano = TextoLlano(fila, campo);
  return llano &&
         (llano->isEmpty() || llano->data() == fila.raw().constData() + fila.field(campo).offset);
}

}  // namespace

void TablaError::nueva(const QString& exped, const Alumnos& alumnos, const dbf::Record& fuente,
                       const QVector<Copia>& copias, const QString& accion) {
  dbf::Record& fila = anotar(exped, alumnos.buscar(exped), accion, {});
  for (const Copia& c : copias) {
    if (c.destino < 0) continue;
    // Most grades are a plain letter or digit: their bytes go as they are, with no text made.
    if (TextoTalCual(fuente, c.campo) && fila.copyStored(c.destino, fuente, c.campo)) continue;
    fila.setValue(c.destino, Texto(fuente, c.campo).left(tabla_->fields()[c.destino].length));
  }
}

void TablaError::nueva(const DatosAlumno& alumno, const QString& accion) {
  anotar(alumno.Exped, &alumno, accion, {});
}

dbf::Record& TablaError::anotar(const QString& exped, const DatosAlumno* a, const QString& accion,
                                const QString& clave) {
  dbf::Record fila = plantilla(a);
  fila.setValue(exped_, exped);
  if (conAccion_.fieldCount() == 0 || accion != accionHecha_) {
    conAccion_ = sellada_;
    conAccion_.setValue(accion_, accion);
    accionHecha_ = accion;
  }
  fila.copyStored(accion_, conAccion_, accion_);
  if (!clave.isEmpty()) porClave_.insert(clave, int(filas_.size()));
  filas_.push_back(std::move(fila));
  ++escritas_;
  return filas_.back();
}

const dbf::Record& TablaError::plantilla(const DatosAlumno* a) {
  auto it = plantillas_.find(a);
  if (it != plantillas_.end()) return *it;
  dbf::Record fila = sellada_;
  if (a) {
    fila.setValue(dni_, a->Dni);
    fila.setValue(nombre_, a->Nombre);
    fila.setValue(apellido1_, a->Apellido1);
    fila.setValue(apellido2_, a->Apellido2);
    fila.setValue(turno_, a->Turno);
    fila.setValue(nivel_, a->Nivel);
    fila.setValue(curso_, a->Curso);
    fila.setValue(grupo_, a->Grupo);
    // Joined at the widths of ALUMNOS, so that the tags sort as the pupil's own do.
    const QString tncg =
        Relleno(a->Turno, 1) + Relleno(a->Nivel, 5) + Relleno(a->Curso, 3) + Relleno(a->Grupo, 2);
    fila.setValue(tncg_, tncg);
    fila.setValue(tncgaan_, tncg + Relleno(a->Apellido1, 25) + Relleno(a->Apellido2, 25) +
                                Relleno(a->Nombre, 20));
  } else {
    fila.setValue(apellido1_, kInexistente);
  }
  return *plantillas_.insert(a, fila);
}

void TablaError::extender(const QString& clave, const QString& texto) {
  dbf::Record& fila = filas_[porClave_.value(clave)];
  const QString lista = Texto(fila, asig_) + QLatin1Char(',') + texto;
  fila.setValue(asig_, lista.left(50));
}

void TablaError::escribir() {
  // One batch: counted together at its end, before the check changes any row of the year.
  dbf::Table::Batch lote(*tabla_);
  for (dbf::Record& fila : filas_) tabla_->append(fila);
  lote.commit();
  filas_.clear();
  porClave_.clear();
}

void Agrupar(TablaError& error, const QString& clave, const QString& exped, const Alumnos& alumnos,
             QVariantMap campos, const QString& texto, const QString& accion) {
  if (error.hay(clave)) {
    error.extender(clave, texto);
    return;
  }
  campos.insert(QStringLiteral("ASIG"), texto);
  error.nueva(exped, alumnos, campos, accion, clave);
}

ResultadoChequeo Terminar(TablaError& error, std::initializer_list<TablaCurso*> tablas, int faltas,
                          int corregidas, int conservadas) {
  error.escribir();
  for (TablaCurso* t : tablas) t->escribir();
  ResultadoChequeo r;
  r.Faltas = faltas;
  r.Escritas = error.escritas();
  r.Corregidas = corregidas;
  r.Conservadas = conservadas;
  return r;
}

// ---- Avance ----

Avance::Avance(const Revision& r, const QString& texto, int total)
    : revision_(r), texto_(texto), total_(total) {
  if (revision_.Progreso) revision_.Progreso(texto_, 0, total_);
}

void Avance::hasta(int hecho) {
  while (hecho_ < hecho) paso();
}

void Avance::paso() {
  ++hecho_;
  // Every row would cost more than the row itself; a bar moves as well in steps of a few dozen.
  if (revision_.Progreso && (hecho_ % 64 == 0 || hecho_ == total_))
    revision_.Progreso(QString(), hecho_, total_);
}

}  // namespace tav::exchange
