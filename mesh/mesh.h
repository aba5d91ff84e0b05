// The 3D object store: the meshes loaded for drawing, bound to the renderer that draws them.
// Created by the engine start, released by the shutdown before the renderer goes.
#pragma once

class OpenGLRainbows;

class ObjectStore3D {
 public:
  explicit ObjectStore3D(OpenGLRainbows* renderer) : renderer_(renderer) {}
  ObjectStore3D(const ObjectStore3D&) = delete;
  ObjectStore3D& operator=(const ObjectStore3D&) = delete;

  OpenGLRainbows* renderer() const { return renderer_; }

 private:
  OpenGLRainbows* renderer_;
};
