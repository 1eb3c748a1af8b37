/*
 * Builds a direct-debit file in memory, and the receipt texts that go into it. FicheroCuaderno19
 * pads each value to its column width, joins the values into records and hands them to one
 * Constructor, which keeps either the growing list or the first error. The closing totals are
 * counted from the records already gathered, so records must be added in file order. TextosRecibo
 * makes the six texts a charge can carry: one for its individual record and five for the optional
 * ones.
 */
#include "services/Cuaderno19.h"

#include <algorithm>

#include "core/CodePage.h"

namespace tav::services {

namespace {

// Counted without the CR LF, which is added only when the bytes are made.
constexpr int kLargo = 162;

// Left, blank-filled: the text without its leading blanks, then blanks. Never cut: a value too
// long makes the record refuse as a whole.
QString Izq(const QString& s, int ancho) {
  int i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  QString t = s.mid(i);
  return t.size() >= ancho ? t : t + QString(ancho - t.size(), u' ');
}

// Zero-filled: the text without its trailing blanks, "0" in front.
QString Ceros(const QString& s, int ancho) {
  // Only trailing blanks go: "12  " in a width of 4 gives "0012", while a leading blank stays part
  // of the value.
  int n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  QString t = s.left(n);
  return t.size() >= ancho ? t : QString(ancho - t.size(), u'0') + t;
}

QString Blancos(int n) { return QString(n, u' '); }

// An invalid date gives an empty text, which leaves the record six characters short and so
// refused.
QString Fecha(const QDate& d) { return d.toString(QStringLiteral("ddMMyy")); }

// The amount goes in as a whole number without a decimal sign: 1250 becomes "0000001250", or six
// blanks and "1250".
QString Importe(Centimos c, bool ceros) {
  QString digitos = QString::number(c);
  return ceros ? Ceros(digitos, 10) : digitos.rightJustified(10, u' ');
}

struct Constructor {
  QStringList registros;
  QString error;

  // Once error is set later records are ignored, so the caller can add them all and look once at
  // the end. The length in the message includes the CR LF: a record of 161 characters is reported
  // as 163.
  void Anade(const QString& texto, const QString& mensaje, const QString& pagador = {}) {
    if (!error.isEmpty()) return;
    if (texto.size() != kLargo) {
      error = mensaje + QString::number(texto.size() + 2) + QStringLiteral(" caract.");
      if (!pagador.isEmpty()) error += QStringLiteral(" (pagador: ") + pagador.trimmed() + u')';
      return;
    }
    registros << texto;
  }
};

const char* const kMensajesOpcionales[] = {
    "ERROR en 1er Registro Individual: ", "ERROR en 2º Registro Individual: ",
    "ERROR en 3er Registro Individual: ", "ERROR en 4er Registro Individual: ",
    "ERROR en 5º Registro Individual: "};

}  // namespace

// Checks only that the values are there; one of the wrong length passes here and is caught by
// Anade.
QString FaltanDatosCabecera(const DatosRemesa& d, const QDate& vencimiento) {
  for (const QString* s : {&d.PNif, &d.PSufijo, &d.PNombre, &d.PEntidad, &d.POficina, &d.ONif,
                           &d.OSufijo, &d.ONombre, &d.OEntidad, &d.OOficina, &d.OControl,
                           &d.OCuenta})
    if (s->trimmed().isEmpty()) return QStringLiteral("Datos de Cabeceras imcompletos");
  if (!d.PFecha.isValid() || !vencimiento.isValid())
    return QStringLiteral("Datos de Cabeceras imcompletos");
  return {};
}

QByteArray FicheroCuaderno19(const Remesa& r, QString* error) {
  const DatosRemesa& d = r.Datos;
  Constructor c;
  c.Anade(QStringLiteral("5180") + Izq(d.PNif, 9) + d.PSufijo + Fecha(d.PFecha) + Blancos(6) +
              Izq(d.PNombre, 40) + Blancos(20) + Ceros(d.PEntidad, 4) + Ceros(d.POficina, 4) +
              Blancos(66),
          QStringLiteral("ERROR en Cabecera Presentador: "));
  c.Anade(QStringLiteral("5380") + Izq(d.ONif, 9) + d.OSufijo + Fecha(d.PFecha) +
              Fecha(r.Vencimiento) + Izq(d.ONombre, 40) + Ceros(d.OEntidad, 4) +
              Ceros(d.OOficina, 4) + Ceros(d.OControl, 2) + Ceros(d.OCuenta, 10) + Blancos(8) +
              QStringLiteral("01") + Blancos(64),
          QStringLiteral("ERROR en Cabecera Ordenante: "));

  // NIF and suffix (12 characters) plus the pupil number in 12 more form the reference repeated in
  // all records of one charge.
  const QString ordenante = QStringLiteral("%1%2").arg(Izq(d.ONif, 9), d.OSufijo);
  Centimos suma = 0;
  int individuales = 0;
  for (const CargoRemesa& p : r.Cargos) {
    const QString ref = ordenante + Ceros(p.Exped, 12);
    const QString titulo = p.Textos.value(0);
    c.Anade(QStringLiteral("5680") + ref + Izq(p.Nombre, 40) + Ceros(p.Entidad, 4) +
                Ceros(p.Oficina, 4) + Ceros(p.Control, 2) + Ceros(p.Cuenta, 10) +
                Importe(p.Importe, r.CerosImportes) + Blancos(16) + Izq(titulo, 40) + Blancos(8),
            QStringLiteral("ERROR en Registros Domiciliaciones: "), p.Nombre);
    // A missing index reads as an empty text, so a charge may carry fewer than six. A skipped text
    // does not renumber the others: the fourth still goes out as 5684.
    for (int k = 1; k <= 5; ++k) {
      const QString texto = p.Textos.value(k).trimmed();
      if (texto.isEmpty()) continue;
      c.Anade(QStringLiteral("568%1").arg(k) + ref + Izq(texto, 120) + Blancos(14),
              QString::fromUtf8(kMensajesOpcionales[k - 1]), p.Nombre);
    }
    c.Anade(QStringLiteral("5686") + ref + Izq(p.Nombre, 40) + Izq(p.Direccion, 40) +
                Izq(p.Localidad, 35) + Izq(p.CP, 5) + Blancos(14),
            QStringLiteral("ERROR en 6º Registro indiv. Opcional: "), p.Nombre);
    suma += p.Importe;
    ++individuales;
  }
  // The ordering party's records: all so far but the presenter's header, and its own total.
  const int delOrdenante = int(c.registros.size());
  // For a single charge with only a title the list now holds 5180, 5380, 5680 and 5686, so
  // delOrdenante is 4: 5180 is left out and this record counted in.
  c.Anade(QStringLiteral("5880") + ordenante + Blancos(72) + Importe(suma, r.CerosImportes) +
              Blancos(6) + Ceros(QString::number(individuales), 10) +
              Ceros(QString::number(delOrdenante), 10) + Blancos(38),
          QStringLiteral("Error 5: "));
  // Taken after the 5880 record went in, plus this one: 6 in the same example.
  const int total = int(c.registros.size()) + 1;
  c.Anade(QStringLiteral("5980") + Izq(d.PNif, 9) + d.PSufijo + Blancos(52) +
              QStringLiteral("0001") + Blancos(16) + Importe(suma, r.CerosImportes) + Blancos(6) +
              Ceros(QString::number(individuales), 10) + Ceros(QString::number(total), 10) +
              Blancos(38),
          QStringLiteral("ERROR en Registo Final general: "));

  if (!c.error.isEmpty()) {
    if (error) *error = c.error;
    return {};
  }
  if (error) error->clear();
  QByteArray bytes;
  bytes.reserve(c.registros.size() * (kLargo + 2));
  for (const QString& reg : c.registros)
    bytes += core::encode(core::CodePage::Cp1252, reg) + QByteArrayLiteral("\r\n");
  return bytes;
}

QStringList TextosRecibo(const QString& mesMayusculas, const QList<ConceptoRecibo>& conceptos) {
  // Each entry starts with its sort key: "0" the title, the concept code a line, "9" the rest.
  QStringList lista{QStringLiteral("0RECIBO MES ") + mesMayusculas};
  for (const ConceptoRecibo& c : conceptos) {
    // Title plus fourteen lines at most. A fifteenth concept overwrites the last slot, so thirteen
    // concepts stay beside the note.
    if (lista.size() < 15) {
      QString desc = c.Descripcion.left(30).trimmed();
      desc += QString(30 - desc.size(), u'.');
      const QString importe = TextoImporte(c.Importe);
      lista << QString::number(c.Concepto) + desc +
                   (importe.size() < 8 ? QString(8 - importe.size(), u'.') : QString()) + importe;
    } else {
      lista[14] = QStringLiteral("9+ Otros conceptos").leftJustified(40, u' ');
    }
  }
  // The keys must stay in place until the sort is done.
  std::sort(lista.begin(), lista.end());
  for (QString& e : lista) e.remove(0, 1);

  QStringList textos{lista.value(0)};
  const int grupos[5][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 12}, {13, 14}};
  for (const auto& g : grupos) {
    QStringList partes;
    for (int i = g[0]; i <= g[1] && i < lista.size(); ++i) partes << lista[i];
    QString t = partes.join(QStringLiteral(", "));
    // Three lines of 38 characters and two separators make 118. Longer amounts can exceed the
    // record's 120; the cut then keeps the end of the last amount.
    if (t.size() > 120) t = t.left(113) + t.right(7);
    textos << t;
  }
  return textos;
}

}  // namespace tav::services
