/*
 * Sizes one quad mesh from the canvas's dimensions and shares it between the object's MeshFilter
 * and, when there is one, its MeshCollider. The same method serves Start and the registered op.
 */
#include "game/canvas/controllers/resize_painter_quad.h"

#include "engine/core/object.h"
#include "engine/gfx/mesh_collider.h"
#include "game/canvas/render_texture_painter.h"

// A 1000 x 500 canvas gives corners at +-5 and +-2.5, a quad of 10 x 5 units. When a required
// component is missing, it returns before touching any earlier mesh.
void ResizePainterQuad::ReiszeMesh() {
  auto* canvas = gameObject().GetComponent<RenderTexturePainter>();
  auto* holder = gameObject().GetComponent<cw::MeshFilter>();
  if (!canvas || !holder)
    return error_("ResizePainterQuad \"" + gameObject().name() +
                  "\": needs a RenderTexturePainter and a MeshFilter on the object");
  // The canvas's own quad: corners at +-size x 0.005, the same texture coordinates and triangles.
  auto quad = cw::Mesh::Quad(static_cast<float>(canvas->canvasWidth()) * 0.005f,
                             static_cast<float>(canvas->canvasHeight()) * 0.005f);
  if (!_mesh) {
    _mesh = quad;
  } else {
    // Reshaped in place: whoever holds the quad sees the new size.
    _mesh->vertices = quad->vertices;
    _mesh->uv = quad->uv;
    _mesh->triangles = quad->triangles;
    _mesh->normals = quad->normals;
    _mesh->boundsMin = quad->boundsMin;
    _mesh->boundsMax = quad->boundsMax;
  }
  _mesh->dontSave = true;
  holder->mesh = _mesh;
  // Assigned on every call, so a collider added since the last one gets the quad too.
  if (auto* collider = gameObject().GetComponent<cw::MeshCollider>()) collider->sharedMesh = _mesh;
}

void RegisterResizePainterQuad(cw::Registry& r) {
  r.Add<ResizePainterQuad>("ResizePainterQuad").Op("ReiszeMesh", &ResizePainterQuad::ReiszeMesh);
}
