// Small value types for vectors and 4×4 matrices. The normalisations here have no zero guard:
// a zero vector gives non-finite components (the free functions of zmathvector.h guard).
#pragma once

#include <cmath>

// A plain aggregate without constructors, so the operators can return brace lists and a
// default-initialised float vector holds indeterminate values. The type of the right operand
// decides what * means: a scalar scales, a vector gives the dot product.
template <typename T>
struct ZVector3 {
    T x, y, z;

    ZVector3 operator+(const ZVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    ZVector3 operator-(const ZVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    ZVector3 operator*(T s) const { return {x * s, y * s, z * s}; }
    ZVector3& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    T operator*(const ZVector3& o) const { return x * o.x + y * o.y + z * o.z; }  // dot product
    // Comparison is exact, with no tolerance, and a vector holding a NaN is unequal even to
    // itself.
    bool operator==(const ZVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const ZVector3& o) const { return !(*this == o); }
    T LengthSquared() const { return x * x + y * y + z * z; }
    T Length() const { return std::sqrt(LengthSquared()); }
    // Returns a new vector and leaves this one alone, unlike ZVector2's Normalize, which
    // overwrites its object.
    ZVector3 Normalize() const  // the unit vector
    {
        T l = Length();
        return {x / l, y / l, z / l};
    }
};

template <typename T>
struct ZVector2 {
    T x, y;

    ZVector2 operator+(const ZVector2& o) const { return {x + o.x, y + o.y}; }
    ZVector2& operator-=(const ZVector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    ZVector2 operator*(T s) const { return {x * s, y * s}; }
    ZVector2& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    T LengthSquared() const { return x * x + y * y; }
    T Length() const { return std::sqrt(LengthSquared()); }
    // The length is taken before x changes; computing it again for y would use the already scaled
    // x.
    ZVector2& Normalize()  // in place
    {
        T l = Length();
        x /= l;
        y /= l;
        return *this;
    }
    // Vector (3, 4) set to length 10 has factor 2 and becomes (6, 8). The current length must not
    // be zero.
    ZVector2& SetLength(T length)  // scales by length / current length
    {
        T f = length / Length();
        x *= f;
        y *= f;
        return *this;
    }
};

struct Vec3 {
    float x, y, z;
};

struct Vec4 {
    float x, y, z, w;
};

inline float operator*(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 operator*(float s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
inline float LengthSquared(const Vec3& v) { return v * v; }
inline float Length(const Vec3& v) { return std::sqrt(v * v); }
// Multiplying by the reciprocal selects the scalar overload of *, as Vec3 has no division.
inline Vec3 Normalize(const Vec3& v) { return (1.0f / Length(v)) * v; }

// Sixteen floats, row-major (element r·4 + c is row r, column c).
struct Mat44 {
    float m[16];

    // Defaulted, so a local Mat44 starts with indeterminate elements and must be filled before it
    // is read.
    Mat44() = default;
    Mat44(const Mat44& o) = default;
    Mat44& operator=(const Mat44& o) = default;
    Mat44 Transpose() const
    {
        // Built in a separate matrix, so assigning the result back to the source works.
        Mat44 t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.m[r * 4 + c] = m[c * 4 + r];
        return t;
    }
};

// With row vectors the product applies a first and then b. The result is a new object, so a = a *
// b is valid.
inline Mat44 operator*(const Mat44& a, const Mat44& b)
{
    Mat44 o;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            o.m[r * 4 + c] = a.m[r * 4] * b.m[c] + a.m[r * 4 + 1] * b.m[4 + c] + a.m[r * 4 + 2] * b.m[8 + c] +
                             a.m[r * 4 + 3] * b.m[12 + c];
    return o;
}

// Writes the four components into that column of rows 0-3.
inline void SetColumn(Mat44* m, int column, const Vec4& v)
{
    // column must be 0 to 3. Column 3 writes elements 3, 7, 11 and 15.
    m->m[column] = v.x;
    m->m[4 + column] = v.y;
    m->m[8 + column] = v.z;
    m->m[12 + column] = v.w;
}
