#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

// Lines of text kept end to end in one buffer. The Files list can hold 100,000 lines, and under
// Wine every allocation costs about half a microsecond: as strings of their own they would cost
// a start-up one each; here a whole list costs a few.
class TextLines {
public:
    TextLines() = default;
    TextLines(std::initializer_list<std::string_view> lines) {
        for (const std::string_view line : lines) push_back(line);
    }
    TextLines(const std::vector<std::string>& lines) {  // NOLINT: a list of strings is these lines
        for (const std::string& line : lines) push_back(line);
    }
    std::vector<std::string> Strings() const { return std::vector<std::string>(begin(), end()); }

    size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    std::string_view back() const { return (*this)[size() - 1]; }

    // Room for this many more lines of this many bytes in all.
    void reserve(size_t lines, size_t bytes) {
        ends_.reserve(ends_.size() + lines);
        text_.reserve(text_.size() + bytes);
    }
    // `line` may be one of these very lines.
    void push_back(std::string_view line) {
        if (line.data() >= text_.data() && line.data() < text_.data() + text_.size()) {
            const size_t at = static_cast<size_t>(line.data() - text_.data());
            text_.append(text_, at, line.size());
        } else {
            text_.append(line);
        }
        ends_.push_back(text_.size());
    }
    // Adds a line written in place: `write(std::string& text)` appends the line's bytes to the end.
    template <class Write>
    void AddWritten(Write write) {
        write(text_);
        ends_.push_back(text_.size());
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;
        const_iterator() = default;
        const_iterator(const TextLines* lines, size_t i) : lines_(lines), i_(i) {}
        std::string_view operator*() const { return (*lines_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const const_iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const TextLines* lines_ = nullptr;
        size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const TextLines& a, const TextLines& b) { return a.ends_ == b.ends_ && a.text_ == b.text_; }
    // For test failures: the lines, each quoted.
    friend std::ostream& operator<<(std::ostream& out, const TextLines& lines) {
        out << '{';
        for (size_t i = 0; i < lines.size(); ++i) out << (i ? ", \"" : "\"") << lines[i] << '"';
        return out << '}';
    }

private:
    std::string text_;
    std::vector<size_t> ends_;  // where each line ends in text_
};

}  // namespace zorvel
