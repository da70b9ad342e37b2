/*
 * Turns a body's position and 3 x 4 row-major rotation into a column-major GL matrix and
 * multiplies it onto the current matrix.
 */
#include "gfx/BodyPose.h"

#include <GL/glew.h>

// OpenGL wants the matrix column by column: the rotation's rows become its columns.
void multiplyBodyPose(const float position[3], const dReal* R) {
    // Each rotation row is four values long with the fourth unused, so R[3], R[7] and R[11] are
    // skipped; the position fills the last column.
    const GLfloat matrix[16] = {static_cast<GLfloat>(R[0]),
                                static_cast<GLfloat>(R[4]),
                                static_cast<GLfloat>(R[8]),
                                0,
                                static_cast<GLfloat>(R[1]),
                                static_cast<GLfloat>(R[5]),
                                static_cast<GLfloat>(R[9]),
                                0,
                                static_cast<GLfloat>(R[2]),
                                static_cast<GLfloat>(R[6]),
                                static_cast<GLfloat>(R[10]),
                                0,
                                position[0],
                                position[1],
                                position[2],
                                1};
    // Multiplies rather than loads, so the pose comes after the camera already set.
    glMultMatrixf(matrix);
}
