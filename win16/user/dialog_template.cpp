// Decoding of Windows 3.1 binary dialog templates.
#include "win16/user/dialog_template.h"

namespace win16::user {

namespace {

// A cursor over the template bytes that refuses to step past the end.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool Byte(BYTE& v) {
    if (pos_ + 1 > size_)
      return false;
    v = data_[pos_++];
    return true;
  }
  bool Word(WORD& v) {
    if (pos_ + 2 > size_)
      return false;
    // Low byte first, so bytes 34 12 give 0x1234. The cast drops the int promotion from the shift.
    v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool Short(int16_t& v) {
    WORD w;
    if (!Word(w))
      return false;
    v = static_cast<int16_t>(w);
    return true;
  }
  bool Dword(DWORD& v) {
    WORD lo, hi;
    // The low word comes first. If only the high word is missing, the low one is already consumed,
    // so a failed read leaves the cursor moved and parsing has to stop there.
    if (!Word(lo) || !Word(hi))
      return false;
    v = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  bool Text(std::string& s) {
    s.clear();
    // Running out of data before the NUL is a failure, though `s` then holds the characters read
    // so far. An empty string still uses up its one NUL byte.
    while (pos_ < size_) {
      char c = static_cast<char>(data_[pos_++]);
      if (c == '\0')
        return true;
      s.push_back(c);
    }
    return false;
  }
  // Leaves the cursor in place, so a caller can choose between two encodings by the first byte and
  // then read the field whole.
  bool Peek(BYTE& v) const {
    if (pos_ >= size_)
      return false;
    v = data_[pos_];
    return true;
  }
  bool Bytes(size_t n, std::vector<BYTE>& out) {
    if (pos_ + n > size_)
      return false;
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }

  // A name field: 0xFF followed by a 16-bit ordinal, else a NUL-terminated text.
  bool Name(TemplateName& name) {
    BYTE first;
    if (!Peek(first))
      return false;
    name = TemplateName{};
    if (first == 0xFF) {
      // Skips the 0xFF marker that was only peeked at; FF 05 00 gives ordinal 5.
      ++pos_;
      name.isOrdinal = true;
      return Word(name.ordinal);
    }
    return Text(name.text);
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr DWORD kSetFont = 0x0040;  // DS_SETFONT

TemplateError ParseItem(Reader& r, DialogItemTemplate& item) {
  if (!r.Short(item.x) || !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy) ||
      !r.Word(item.id) || !r.Dword(item.style))
    return TemplateError::Truncated;
  BYTE first;
  if (!r.Peek(first))
    return TemplateError::Truncated;
  // A set high bit means a one-byte class code with no NUL after it: 0x81 becomes "EDIT", while
  // 0x90 is refused. Any lower byte is the first character of a class name and must stay unread
  // for Text.
  if (first & 0x80) {
    r.Byte(first);
    const char* name = PredefinedClassName(first);
    if (!name)
      return TemplateError::BadClassCode;
    item.className = name;
  } else if (!r.Text(item.className)) {
    return TemplateError::Truncated;
  }
  if (!r.Name(item.text))
    return TemplateError::Truncated;
  BYTE extraCount;
  // A count of 0 reads nothing more and leaves `extra` empty.
  if (!r.Byte(extraCount) || !r.Bytes(extraCount, item.extra))
    return TemplateError::Truncated;
  return TemplateError::None;
}

}  // namespace

const char* PredefinedClassName(BYTE code) {
  switch (code) {
    case 0x80:
      return "BUTTON";
    case 0x81:
      return "EDIT";
    case 0x82:
      return "STATIC";
    case 0x83:
      return "LISTBOX";
    case 0x84:
      return "SCROLLBAR";
    case 0x85:
      return "COMBOBOX";
    default:
      return nullptr;
  }
}

// On failure the header fields decoded so far stay in `out`, so only the returned code tells
// whether the template is usable.
TemplateError ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out) {
  out = DialogTemplate{};
  if (!data)
    return TemplateError::Null;
  Reader r(data, size);
  BYTE count;
  if (!r.Dword(out.style) || !r.Byte(count) || !r.Short(out.x) || !r.Short(out.y) ||
      !r.Short(out.cx) || !r.Short(out.cy))
    return TemplateError::Truncated;
  // The menu field is a single 0 byte when there is none, which the text form covers.
  if (!r.Name(out.menu) || !r.Text(out.className) || !r.Text(out.caption))
    return TemplateError::Truncated;
  if (out.style & kSetFont) {
    out.hasFont = true;
    if (!r.Word(out.pointSize) || !r.Text(out.faceName))
      return TemplateError::Truncated;
  }
  // The count is one byte, so even malformed data asks for at most 255 items.
  out.items.resize(count);
  for (auto& item : out.items) {
    TemplateError e = ParseItem(r, item);
    if (e != TemplateError::None) {
      // Drops the items already decoded along with the failing one.
      out.items.clear();
      return e;
    }
  }
  return TemplateError::None;
}

}  // namespace win16::user
