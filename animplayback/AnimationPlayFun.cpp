#include "AnimationPlayFun.h"

#include <utility>

AnimationPlayFun::AnimationPlayFun(const AnimationPlayFun& other) {
    *this = other;
}

AnimationPlayFun& AnimationPlayFun::operator=(const AnimationPlayFun& other) {
    if (this == &other) return *this;
    getModelPlcMtx = other.getModelPlcMtx;
    setModelPlcMtx = other.setModelPlcMtx;
    getCameraTargetPnt = other.getCameraTargetPnt;
    getCamera = other.getCamera;
    setCamera = other.setCamera;
    playVisible = other.playVisible;
    playColor = other.playColor;
    playSound = other.playSound;
    playImage = other.playImage;
    updateView = other.updateView;
    playBegin = other.playBegin;
    playEnd = other.playEnd;
    playClipPlane = other.playClipPlane;
    return *this;
}

AnimationPlayFun::~AnimationPlayFun() {
    Clear();
}

void AnimationPlayFun::Clear() {
    playClipPlane = nullptr;
    playEnd = nullptr;
    playBegin = nullptr;
    updateView = nullptr;
    playImage = nullptr;
    playSound = nullptr;
    playColor = nullptr;
    playVisible = nullptr;
    setCamera = nullptr;
    getCamera = nullptr;
    getCameraTargetPnt = nullptr;
    setModelPlcMtx = nullptr;
    getModelPlcMtx = nullptr;
}

void AnimationPlayFun::SetCBTran(GetModelPlcMtxFn getModelPlcMtxCB, SetModelPlcMtxFn setModelPlcMtxCB,
                                 GetCameraFn getCameraCB, SetCameraFn setCameraCB,
                                 GetCameraTargetPntFn getCameraTargetPntCB, PlayVisibleFn visible,
                                 PlayColorFn colour, PlayImageFn picture, UpdateViewFn updateViewCB,
                                 PlayBeginFn playBeginCB, PlayEndFn playEndCB, PlayClipPlaneFn clipPlane) {
    getModelPlcMtx = std::move(getModelPlcMtxCB);
    setModelPlcMtx = std::move(setModelPlcMtxCB);
    getCamera = std::move(getCameraCB);
    setCamera = std::move(setCameraCB);
    getCameraTargetPnt = std::move(getCameraTargetPntCB);
    playVisible = std::move(visible);
    playColor = std::move(colour);
    playImage = std::move(picture);
    updateView = std::move(updateViewCB);
    playBegin = std::move(playBeginCB);
    playEnd = std::move(playEndCB);
    playClipPlane = std::move(clipPlane);
}
