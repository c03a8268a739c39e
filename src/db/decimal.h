#pragma once

#include <QString>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <compare>
#include <optional>
#include <stdexcept>

namespace belgeon {

// Thrown by Decimal's operator/ when the divisor is zero.
class DivisionByZero : public std::domain_error {
public:
    DivisionByZero() : std::domain_error("Decimal division by zero") {}
};

// An exact decimal number for money, quantities and rates.
//
// Division comes in two forms, so that every caller decides what a zero
// divisor means for it:
//   a.dividedBy(b)  the quotient, or std::nullopt when b is zero. For divisors
//                   that come from data (a quantity, a VAT divisor, a setting):
//                       unit = total.dividedBy(quantity).value_or(Decimal(0));
//                       if (auto share = vat.dividedBy(denominator)) grand -= *share * numerator;
//   a / b           the quotient; throws DivisionByZero when b is zero. Only for
//                   divisors that cannot be zero: a constant (`amount / 100`), or
//                   one checked just before.
// A quotient keeps 50 significant digits; round it where the rules round.
class Decimal {
public:
    using Backend = boost::multiprecision::cpp_dec_float_50;

    Decimal() = default;
    Decimal(int v) : v_(v) {}            // NOLINT: whole numbers convert freely
    Decimal(long long v) : v_(v) {}      // NOLINT
    explicit Decimal(const Backend& v) : v_(v) {}

    // Reads "-1234.56" (plain digits, '.' as the decimal point, optional sign).
    static std::optional<Decimal> fromPlain(const QString& text);

    Decimal operator+(const Decimal& o) const { return Decimal(Backend(v_ + o.v_)); }
    Decimal operator-(const Decimal& o) const { return Decimal(Backend(v_ - o.v_)); }
    Decimal operator*(const Decimal& o) const { return Decimal(Backend(v_ * o.v_)); }
    // Throws DivisionByZero when `o` is zero (see above).
    Decimal operator/(const Decimal& o) const;
    // Nullopt when `divisor` is zero (see above).
    std::optional<Decimal> dividedBy(const Decimal& divisor) const;
    Decimal operator-() const { return Decimal(Backend(-v_)); }
    Decimal& operator+=(const Decimal& o) { v_ += o.v_; return *this; }
    Decimal& operator-=(const Decimal& o) { v_ -= o.v_; return *this; }
    bool operator==(const Decimal& o) const { return v_ == o.v_; }
    std::strong_ordering operator<=>(const Decimal& o) const {
        return v_ < o.v_ ? std::strong_ordering::less
                         : (v_ > o.v_ ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    // Rounded to `decimals` places, ties away from zero (display and storage).
    Decimal roundedHalfAwayFromZero(int decimals) const;
    // Rounded to `decimals` places, ties to even (the old Round function).
    Decimal roundedHalfEven(int decimals) const;
    // Cut to `decimals` places toward zero.
    Decimal truncated(int decimals) const;

    bool isZero() const { return v_.is_zero(); }
    bool isNegative() const { return v_ < 0; }
    Decimal abs() const { return isNegative() ? -*this : *this; }
    // Whole part toward zero, as digits (no sign).
    QString integerDigits() const;
    // "-1234.50": plain digits with exactly `decimals` places, rounded half away from zero.
    QString toPlain(int decimals) const;
    // Shortest plain text: "1234.5", "12", "-0.25".
    QString toPlainShort() const;
    double toDouble() const { return v_.convert_to<double>(); }
    const Backend& backend() const { return v_; }

private:
    Backend v_{0};
};

}  // namespace belgeon
