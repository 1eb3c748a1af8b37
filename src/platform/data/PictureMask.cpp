#include "data/PictureMask.h"

#include "data/Errors.h"

namespace tav::data {

struct PictureMask::Item {
  enum Kind {
    Digit,
    UpperLetter,
    UpperAny,
    Letter,
    Any,
    Literal,
    Optional,
    Repeat,
    Choice
  } kind = Literal;
  QChar ch;                                // Literal
  int count = -1;                          // Repeat: -1 = any number of times
  std::vector<Item> inner;                 // Optional: its sequence; Repeat: one item
  std::vector<std::vector<Item>> choices;  // Choice: one sequence per alternative
};

namespace {

using Item = PictureMask::Item;

// Parses items until the end, or until the closer of the group being read: "]" of an optional
// group (consumed here), or "," and "}" of a choice (left for the caller). Groups and repeats
// take a level each; masks come from stored definitions too, so the levels and the repeat
// counts are bounded.
enum class Inside { Nothing, Brackets, Braces };

class MaskParser {
 public:
  explicit MaskParser(const QString& p) : p_(p) {}

  std::vector<Item> parse() {
    if (p_.size() > kMaxPictureLength)
      fail(QStringLiteral("demasiado larga (el máximo es %1 caracteres)").arg(kMaxPictureLength));
    return sequence(Inside::Nothing, 0);
  }

  [[noreturn]] void fail(const QString& why) const {
    throw ValidationError(QStringLiteral("Máscara de entrada no válida «%1»: %2")
                              .arg(p_.left(60), why));
  }

 private:
  void enter(int depth) const {
    if (depth > kMaxPictureDepth)
      fail(QStringLiteral("demasiados niveles anidados (el máximo es %1)").arg(kMaxPictureDepth));
  }

  bool item(Item& out, int depth) {
    if (i_ >= p_.size()) return false;
    const QChar c = p_.at(i_++);
    switch (c.unicode()) {
      case '#':
        out.kind = Item::Digit;
        return true;
      case '&':
        out.kind = Item::UpperLetter;
        return true;
      case '!':
        out.kind = Item::UpperAny;
        return true;
      case '?':
        out.kind = Item::Letter;
        return true;
      case '@':
        out.kind = Item::Any;
        return true;
      case ';':
        out.kind = Item::Literal;
        out.ch = i_ < p_.size() ? p_.at(i_++) : QChar(u';');
        return true;
      case '[':
        enter(depth + 1);
        out.kind = Item::Optional;
        out.inner = sequence(Inside::Brackets, depth + 1);
        return true;
      case '{':
        enter(depth + 1);
        out.kind = Item::Choice;
        for (;;) {
          out.choices.push_back(sequence(Inside::Braces, depth + 1));
          if (i_ >= p_.size()) break;
          if (p_.at(i_++) == u'}') break;  // else a comma: the next alternative
        }
        return true;
      case '*': {
        enter(depth + 1);
        out.kind = Item::Repeat;
        int n = -1;
        while (i_ < p_.size() && p_.at(i_).isDigit() && p_.at(i_).unicode() < 128) {
          n = (n < 0 ? 0 : n * 10) + (p_.at(i_).unicode() - '0');
          if (n > kMaxPictureRepeat)
            fail(QStringLiteral("una repetición pasa de %1").arg(kMaxPictureRepeat));
          ++i_;
        }
        out.count = n;
        Item next;
        if (!item(next, depth + 1)) {  // a trailing '*' repeats nothing: read it as a literal
          out = Item{};
          out.ch = u'*';
          return true;
        }
        out.inner.push_back(std::move(next));
        return true;
      }
      default:
        out.kind = Item::Literal;
        out.ch = c;
        return true;
    }
  }

  std::vector<Item> sequence(Inside inside, int depth) {
    std::vector<Item> seq;
    while (i_ < p_.size()) {
      if (inside == Inside::Brackets && p_.at(i_) == u']') {
        ++i_;
        return seq;
      }
      if (inside == Inside::Braces && (p_.at(i_) == u',' || p_.at(i_) == u'}')) return seq;
      Item it;
      if (!item(it, depth)) break;
      seq.push_back(std::move(it));
    }
    return seq;
  }

  const QString& p_;
  int i_ = 0;
};

bool acceptsChar(const Item& it, QChar c, QChar* stored) {
  switch (it.kind) {
    case Item::Digit:
      *stored = c;
      return c.unicode() >= '0' && c.unicode() <= '9';
    case Item::UpperLetter:
      *stored = c.toUpper();
      return c.isLetter();
    case Item::UpperAny:
      *stored = c.toUpper();
      return true;
    case Item::Letter:
      *stored = c;
      return c.isLetter();
    case Item::Any:
      *stored = c;
      return true;
    case Item::Literal:
      *stored = c;
      return c == it.ch;
    default:
      return false;
  }
}

// The mask runs as a small program over the text (a Pike machine: every alternative advances
// in step, so a long run of optional items costs linear time, not exponential backtracking).
struct Instr {
  enum Op { Char, Split, Jump, Match } op = Match;
  const Item* item = nullptr;  // Char
  int x = 0, y = 0;            // Split: x preferred; Jump: x
};

void compile(const std::vector<Item>& seq, std::vector<Instr>& prog);

// Nested repeats multiply ("*200*200#"): the program is refused past this size.
constexpr std::size_t kMaxProgram = 20000;

void compileItem(const Item& it, std::vector<Instr>& prog) {
  if (prog.size() > kMaxProgram) return;  // the caller refuses the mask
  switch (it.kind) {
    case Item::Optional: {
      const int split = int(prog.size());
      prog.push_back({Instr::Split});
      prog[split].x = split + 1;
      compile(it.inner, prog);
      prog[split].y = int(prog.size());
      break;
    }
    case Item::Choice: {
      // Split to each alternative in turn; every alternative jumps past the others.
      std::vector<int> jumps;
      for (std::size_t a = 0; a < it.choices.size(); ++a) {
        int split = -1;
        if (a + 1 < it.choices.size()) {
          split = int(prog.size());
          prog.push_back({Instr::Split});
          prog[split].x = split + 1;
        }
        compile(it.choices[a], prog);
        if (a + 1 < it.choices.size()) {
          jumps.push_back(int(prog.size()));
          prog.push_back({Instr::Jump});
          prog[split].y = int(prog.size());
        }
      }
      for (int j : jumps) prog[j].x = int(prog.size());
      break;
    }
    case Item::Repeat:
      if (it.count >= 0) {
        for (int n = 0; n < it.count && prog.size() <= kMaxProgram; ++n) {
          const std::size_t antes = prog.size();
          compileItem(it.inner.front(), prog);
          // A copy that adds no step (a repeat of nothing inside) means every copy adds none:
          // the size limit would never stop nested repeats of it, which multiply their work.
          if (prog.size() == antes) break;
        }
      } else {
        const int split = int(prog.size());
        prog.push_back({Instr::Split});
        prog[split].x = split + 1;
        compileItem(it.inner.front(), prog);
        prog.push_back({Instr::Jump, nullptr, split});
        prog[split].y = int(prog.size());
      }
      break;
    default:
      prog.push_back({Instr::Char, &it});
  }
}

void compile(const std::vector<Item>& seq, std::vector<Instr>& prog) {
  for (const Item& it : seq) compileItem(it, prog);
}

struct Thread {
  int pc;
  QString out;
};

// Adds the thread and everything reachable from it without reading, in priority order (the
// preferred branch of a split first). A stack of its own: a long run of optional items would
// otherwise take one call frame per item.
void addThread(const std::vector<Instr>& prog, std::vector<Thread>& list, std::vector<int>& seen,
               int step, int start, const QString& out) {
  std::vector<int> pending{start};
  while (!pending.empty()) {
    const int pc = pending.back();
    pending.pop_back();
    if (seen[pc] == step) continue;
    seen[pc] = step;
    const Instr& in = prog[pc];
    if (in.op == Instr::Jump) {
      pending.push_back(in.x);
    } else if (in.op == Instr::Split) {
      pending.push_back(in.y);
      pending.push_back(in.x);
    } else {
      list.push_back({pc, out});
    }
  }
}

bool runProgram(const std::vector<Instr>& prog, const QString& text, QString* result) {
  std::vector<int> seen(prog.size(), -1);
  std::vector<Thread> current, next;
  int step = 0;
  addThread(prog, current, seen, step, 0, QString());
  for (int pos = 0; pos < text.size() && !current.empty(); ++pos) {
    ++step;
    next.clear();
    for (const Thread& t : current) {
      const Instr& in = prog[t.pc];
      if (in.op != Instr::Char) continue;
      QChar stored;
      if (acceptsChar(*in.item, text.at(pos), &stored))
        addThread(prog, next, seen, step, t.pc + 1, t.out + stored);
    }
    std::swap(current, next);
  }
  for (const Thread& t : current)
    if (prog[t.pc].op == Instr::Match) {
      if (result) *result = t.out;
      return true;
    }
  return false;
}

}  // namespace

struct PictureMask::Program {
  std::vector<Item> items;
  std::vector<Instr> code;  // points into items
};

PictureMask::PictureMask(const QString& picture) : picture_(picture) {
  MaskParser parser(picture);
  auto program = std::make_shared<Program>();
  program->items = parser.parse();
  compile(program->items, program->code);
  if (program->code.size() > kMaxProgram)
    parser.fail(QStringLiteral("las repeticiones dan una máscara demasiado larga"));
  program->code.push_back({Instr::Match});
  program_ = std::move(program);
}

bool PictureMask::run(const QString& text, QString* out) const {
  if (!program_) {
    if (out) *out = text;
    return true;
  }
  return runProgram(program_->code, text, out);
}

bool PictureMask::matches(const QString& text) const { return run(text, nullptr); }

QString PictureMask::normalise(const QString& text) const {
  QString out;
  if (!run(text, &out)) return QString();
  if (out.isNull()) out = QStringLiteral("");  // fits, but empty: still not the null "no fit"
  return out;
}

}  // namespace tav::data
